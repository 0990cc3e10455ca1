#include "pane.h"

#include <algorithm>
#include <cstring>

#include "edit_rows.h"
#include "gbk_wide.h"

namespace phrasecount::toolkit {
namespace {

// The locale that says how to read the clipboard's CF_TEXT: Simplified Chinese, code page
// 936, whatever the system's own is.
constexpr LCID kGbkLocale = 0x0804;

bool PutOnClipboard(UINT format, const void* data, std::size_t size) {
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (memory == nullptr) return false;
    void* at = GlobalLock(memory);
    std::memcpy(at, data, size);
    GlobalUnlock(memory);
    if (SetClipboardData(format, memory) != nullptr) return true;
    GlobalFree(memory);
    return false;
}

}  // namespace

// The program's change: no user edit, no redraw until it is done (the control would
// otherwise draw and scroll for each change: a visible edit box takes an appended line
// 30 times slower than a hidden one), and the view put back on the lines it showed.
class TPane::OwnChange {
  public:
    explicit OwnChange(TPane& pane) : pane_(pane), was_changing_(pane.changing_) {
        pane_.changing_ = true;
        if (was_changing_) return;
        SendMessageW(pane_.hwnd_, WM_SETREDRAW, FALSE, 0);
    }
    ~OwnChange() {
        if (was_changing_) return;
        // The box tells of a change late (with its next paint while it does not draw); its
        // modified flag says whose change it was.
        SendMessageW(pane_.hwnd_, EM_SETMODIFY, FALSE, 0);
        SendMessageW(pane_.hwnd_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(pane_.hwnd_, nullptr, TRUE);
        pane_.changing_ = false;
    }
    OwnChange(const OwnChange&) = delete;
    OwnChange& operator=(const OwnChange&) = delete;

  private:
    TPane& pane_;
    bool was_changing_;
};

TPane::TPane(TForm* parent) {
    CreateHandle(parent, L"EDIT", Style(), WS_EX_CLIENTEDGE);
    // No limit but memory: the system's default stops at 32,767 characters.
    SendMessageW(hwnd_, EM_SETLIMITTEXT, 0, 0);
}

DWORD TPane::Style() const {
    // No horizontal scrolling: long lines wrap at the pane's edge.
    return WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN |
           (bars_ == ScrollBars::Vertical ? WS_VSCROLL : 0);
}

void TPane::SetScrollBars(ScrollBars bars) {
    if (bars == bars_) return;
    bars_ = bars;
    const std::wstring text = ControlText();
    RecreateHandle(Style(), WS_EX_CLIENTEDGE);
    SendMessageW(hwnd_, EM_SETLIMITTEXT, 0, 0);
    const OwnChange own(*this);
    SetWindowTextW(hwnd_, text.c_str());
}

void SetScrollBars(TPane& pane, ScrollBars bars) { pane.SetScrollBars(bars); }

std::string TPane::GetText() const {
    if (!bytes_.Edited()) return bytes_.Text();
    return GbkFromWide(WithoutRowEnds(ControlText()));
}

std::wstring TPane::ControlText() const {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(hwnd_, text.data(), static_cast<int>(text.size()))));
    return text;
}

bool TPane::MustHoldWhole() const {
    BOOL reader = FALSE;
    SystemParametersInfoW(SPI_GETSCREENREADER, 0, &reader, 0);
    return GetFocus() == hwnd_ || reader != FALSE;
}

void TPane::SetControlText(std::string_view bytes) {
    const OwnChange own(*this);
    SetWindowTextW(hwnd_, WithRowEnds(hwnd_, WideFromGbk(bytes)).c_str());
    SendMessageW(hwnd_, EM_EMPTYUNDOBUFFER, 0, 0);
}

void TPane::InsertBytes(bool at_start, std::string_view bytes) {
    if (bytes.empty()) return;
    const OwnChange own(*this);
    std::wstring text = WideFromGbk(bytes);
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    const int first = FirstVisibleLine();
    auto at = static_cast<DWORD>(GetWindowTextLengthW(hwnd_));
    if (at_start) {
        at = 0;
    } else {
        // The text goes on with the control's last row, whose line may go on in it: that row
        // is cut into rows again with the text.
        const std::wstring held = ControlText();
        const std::size_t row = held.rfind(L'\n');
        at = static_cast<DWORD>(row == std::wstring::npos ? 0 : row + 1);
        text.insert(0, held, at, std::wstring::npos);
    }
    text = WithRowEnds(hwnd_, std::move(text));
    const DWORD length = static_cast<DWORD>(GetWindowTextLengthW(hwnd_));
    SendMessageW(hwnd_, EM_SETSEL, at, at_start ? at : length);
    SendMessageW(hwnd_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(hwnd_, EM_EMPTYUNDOBUFFER, 0, 0);
    const auto added = static_cast<DWORD>(text.size());
    if (at_start) {
        start += added;
        end += added;
    }
    SendMessageW(hwnd_, EM_SETSEL, std::min(start, at_start ? start : at),
                 std::min(end, at_start ? end : at));
    // The lines the view showed, now below the inserted ones when these came first.
    const int wanted =
        first + (at_start ? static_cast<int>(SendMessageW(hwnd_, EM_LINEFROMCHAR, added, 0)) : 0);
    SendMessageW(hwnd_, EM_LINESCROLL, 0, wanted - FirstVisibleLine());
}

void TPane::RemoveFirstUnits(std::size_t units) {
    if (units == 0) return;
    const OwnChange own(*this);
    SendMessageW(hwnd_, EM_SETSEL, 0, static_cast<LPARAM>(ControlPlace(ControlText(), units)));
    SendMessageW(hwnd_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
    SendMessageW(hwnd_, EM_EMPTYUNDOBUFFER, 0, 0);
}

void TPane::ShowTheEnd() {
    const int end = GetWindowTextLengthW(hwnd_);
    SendMessageW(hwnd_, EM_SETSEL, static_cast<WPARAM>(end), end);
    SendMessageW(hwnd_, EM_SCROLLCARET, 0, 0);
}

int TPane::LineCount() const {
    return static_cast<int>(SendMessageW(hwnd_, EM_GETLINECOUNT, 0, 0));
}

int TPane::FirstVisibleLine() const {
    return static_cast<int>(SendMessageW(hwnd_, EM_GETFIRSTVISIBLELINE, 0, 0));
}

int TPane::VisibleLines() const {
    RECT view{};
    SendMessageW(hwnd_, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&view));
    const HDC dc = GetDC(hwnd_);
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    const int line = metrics.tmHeight > 0 ? metrics.tmHeight : 1;
    return (view.bottom - view.top) / line;
}

// The selection's own bytes, exactly, and their UTF-16 for programs that read that.
void TPane::CopyBytes() {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    if (start >= end) return;
    const std::wstring control = ControlText();
    start = static_cast<DWORD>(PanePlace(control, start));
    end = static_cast<DWORD>(PanePlace(control, end));
    if (start >= end) return;
    const std::string_view text = bytes_.Text();
    const std::size_t from = GbkOffsetOfUnit(text, start);
    const std::size_t to = from + GbkOffsetOfUnit(text.substr(from), end - start);
    const std::string bytes(text.substr(from, to - from));
    const std::wstring wide = WideFromGbk(bytes);
    if (!OpenClipboard(hwnd_)) return;
    EmptyClipboard();
    PutOnClipboard(CF_TEXT, bytes.c_str(), bytes.size() + 1);
    PutOnClipboard(CF_UNICODETEXT, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    PutOnClipboard(CF_LOCALE, &kGbkLocale, sizeof kGbkLocale);
    CloseClipboard();
}

void TPane::OnCommand(WORD code) {
    if (code == EN_CHANGE && !changing_ && !bytes_.Edited() &&
        SendMessageW(hwnd_, EM_GETMODIFY, 0, 0) != 0) {
        bytes_.SetEdited();
    }
}

LRESULT TPane::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_SETFOCUS:
            if (!bytes_.Edited()) HoldWhole();
            break;
        case WM_COPY:
            if (bytes_.Edited()) break;
            HoldWhole();
            CopyBytes();
            return 0;
        case WM_CUT:
            if (bytes_.Edited()) break;
            HoldWhole();
            CopyBytes();
            // The cut itself is the user's edit.
            SendMessageW(hwnd_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L""));
            return 0;
        case WM_CHAR:
            // The edit box copies and cuts on Ctrl+C and Ctrl+X by itself, without a WM_COPY
            // or WM_CUT that would come here.
            if (wparam == 0x03) return WindowProc(WM_COPY, 0, 0);
            if (wparam == 0x18) return WindowProc(WM_CUT, 0, 0);
            break;
        case WM_KEYDOWN:
            if (wparam == VK_INSERT && (GetKeyState(VK_CONTROL) & 0x8000) != 0) {
                return WindowProc(WM_COPY, 0, 0);
            }
            if (wparam == VK_DELETE && (GetKeyState(VK_SHIFT) & 0x8000) != 0) {
                return WindowProc(WM_CUT, 0, 0);
            }
            break;
        case WM_GETDLGCODE: {
            // Tab leaves the pane for the next control; Enter stays a line break.
            LRESULT code = DefaultProc(message, wparam, lparam);
            const MSG* key = reinterpret_cast<const MSG*>(lparam);
            if (key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_TAB) {
                code &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
            }
            return code;
        }
        case WM_VSCROLL:
        case WM_MOUSEWHEEL: {
            const LRESULT result = DefaultProc(message, wparam, lparam);
            if (!bytes_.Edited()) OnScrolled();
            return result;
        }
        default:
            break;
    }
    return TWinControl::WindowProc(message, wparam, lparam);
}

}  // namespace phrasecount::toolkit
