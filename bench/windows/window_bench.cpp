// phrasecount-window-bench: the window's controls under Wine beside the stock ones. The log
// pane a line at a time to 100,000 lines beside a stock edit box appending at its end; the
// result pane's part of a step with pages of 100 KB, 1 MB and 4 MB beside a stock edit
// box's SetWindowText; a line of one long word (a count of 20,000 to 2,000,000 digits) in
// the log pane and as a one-line page in the result pane; a million phrases read from a file into
// the phrase list (owner data) and painted, beside a stock list box given them one by one. Prints
// milliseconds; bench/windows/bench.sh runs it under Xvfb and Wine.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "lookup/phrase_file.h"
#include "ui/win32/application.h"
#include "ui/win32/gbk_wide.h"
#include "ui/win32/list_box.h"
#include "ui/win32/log_pane.h"
#include "ui/win32/result_pane.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// What the event step would do after each phrase: paint what changed.
void Pump() { phrasecount::toolkit::Application->ProcessMessages(); }

std::string Line(int i) {
    return "\xCD\xAC\xB3\xF0\xB5\xD0\xE2\xE9" + std::to_string(i) +
           ":\xCD\xF8\xD2\xB3\xD4\xBC"
           "37,850,155\xC6\xAA\xA3\xAC";
}

std::string Page(std::size_t bytes) {
    std::string page;
    while (page.size() < bytes) page += "<p>\xCB\xD1\xCB\xF7\xBD\xE1\xB9\xFB result</p>\r\n";
    return page;
}

class BenchForm : public phrasecount::toolkit::TForm {
  public:
    BenchForm()
        : log(new phrasecount::toolkit::TLogPane(this)),
          result(new phrasecount::toolkit::TResultPane(this)),
          list(new phrasecount::toolkit::TListBox(this)) {
        SetClientBounds(0, 0, 1200, 600);
        phrasecount::toolkit::Place(*result, 0, 0, 489, 274);
        phrasecount::toolkit::Place(*log, 0, 300, 489, 241);
        stock = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                                WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL,
                                500, 0, 489, 274, Handle(), nullptr, nullptr, nullptr);
        SendMessageW(stock, EM_SETLIMITTEXT, 0, 0);
        phrasecount::toolkit::Place(*list, 1000, 0, 177, 593);
        stock_list = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                                     WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT,
                                     1000, 0, 177, 593, Handle(), nullptr, nullptr, nullptr);
        ShowWindow(Handle(), SW_SHOW);
    }
    phrasecount::toolkit::TLogPane* log;
    phrasecount::toolkit::TResultPane* result;
    phrasecount::toolkit::TListBox* list;
    HWND stock;
    HWND stock_list;
};

// A phrase list as users keep them: GBK phrases of a few characters, CR LF after each.
std::string PhraseFile(int phrases) {
    std::string text;
    for (int i = 0; i < phrases; ++i)
        text += "\xCD\xAC\xB3\xF0\xB5\xD0\xE2\xE9" + std::to_string(i) + "\r\n";
    return text;
}

// The start-up's list: the file read and split (as TForm1's FormCreate does), the list
// given its rows and painted; then the same phrases given to a stock list box, each turned
// into UTF-16 first, its redrawing held back meanwhile.
void ListBench(BenchForm& form, int phrases) {
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "phrasecount-window-bench-end.txt";
    {
        const std::string text = PhraseFile(phrases);
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) return;
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    Clock::time_point start = Clock::now();
    auto loaded = phrasecount::LoadPhraseFile(path);
    if (!loaded) return;
    const double read = Milliseconds(start);
    form.list->BeginUpdate();
    for (std::string& phrase : *loaded) form.list->Add(std::move(phrase));
    form.list->EndUpdate();
    Pump();
    std::printf("phrase list, %d phrases: read %.1f ms, read and shown %.1f ms\n",
                form.list->Count(), read, Milliseconds(start));
    start = Clock::now();
    loaded = phrasecount::LoadPhraseFile(path);
    if (!loaded) return;
    SendMessageW(form.stock_list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(form.stock_list, LB_INITSTORAGE, loaded->size(), loaded->size() * 16);
    for (const std::string& phrase : *loaded) {
        const std::wstring wide = phrasecount::toolkit::WideFromGbk(phrase);
        SendMessageW(form.stock_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    }
    SendMessageW(form.stock_list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(form.stock_list, nullptr, TRUE);
    Pump();
    std::printf("stock list box, %d phrases: read and shown %.1f ms\n",
                static_cast<int>(SendMessageW(form.stock_list, LB_GETCOUNT, 0, 0)),
                Milliseconds(start));
    DeleteFileA(path.c_str());
}

}  // namespace

int main() {
    phrasecount::toolkit::Application->Initialize();
    BenchForm* form = nullptr;
    phrasecount::toolkit::Application->CreateForm(form);
    Pump();
    constexpr int kLines = 100000;
    constexpr int kBlock = 1000;
    Clock::time_point start = Clock::now();
    for (int i = 0; i < kLines; ++i) {
        if (i == kBlock)
            std::printf("log pane, first %d lines: %.3f ms/line\n", kBlock,
                        Milliseconds(start) / kBlock);
        if (i == kLines - kBlock) start = Clock::now();
        form->log->AppendLine(Line(i));
        Pump();
    }
    std::printf("log pane, last %d of %d lines: %.3f ms/line\n", kBlock, kLines,
                Milliseconds(start) / kBlock);
    // The stock box: the same lines appended at its end, as far as patience goes.
    start = Clock::now();
    for (int i = 0; i < 5 * kBlock; ++i) {
        const std::wstring line = phrasecount::toolkit::WideFromGbk(Line(i) + "\r\n");
        const LRESULT end = GetWindowTextLengthW(form->stock);
        SendMessageW(form->stock, EM_SETSEL, end, end);
        SendMessageW(form->stock, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
        Pump();
        if (i == kBlock - 1)
            std::printf("stock edit box, first %d lines: %.3f ms/line\n", kBlock,
                        Milliseconds(start) / kBlock);
        if (i == 4 * kBlock - 1) start = Clock::now();
    }
    std::printf("stock edit box, lines 4001-5000: %.3f ms/line\n", Milliseconds(start) / kBlock);
    for (std::size_t size : {std::size_t{100} << 10, std::size_t{1} << 20, std::size_t{4} << 20}) {
        const std::string page = Page(size);
        start = Clock::now();
        form->result->SetText(page);
        Pump();
        const double ours = Milliseconds(start);
        const std::wstring wide = phrasecount::toolkit::WideFromGbk(page);
        start = Clock::now();
        SetWindowTextW(form->stock, wide.c_str());
        Pump();
        std::printf("page of %zu KB: result pane %.1f ms, stock edit box %.1f ms\n", size >> 10,
                    ours, Milliseconds(start));
    }
    // A count fragment that is one long word: the log line and, as a page, in the result
    // pane (its first screens), each drawn.
    for (std::size_t digits : {std::size_t{20000}, std::size_t{300000}, std::size_t{2000000}}) {
        std::string line = "big:\xCD\xF8\xD2\xB3\xD4\xBC";
        for (std::size_t i = 0; i < digits; ++i) line += static_cast<char>('0' + i % 10);
        start = Clock::now();
        form->log->AppendLine(line);
        Pump();
        const double logged = Milliseconds(start);
        start = Clock::now();
        form->result->SetText(line);
        Pump();
        std::printf("one word of %zu digits: log pane %.1f ms, result pane %.1f ms\n", digits,
                    logged, Milliseconds(start));
    }
    ListBench(*form, 1000000);
    phrasecount::toolkit::Application->Finalize();
    return 0;
}
