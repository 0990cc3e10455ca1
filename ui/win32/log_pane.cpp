#include "log_pane.h"

#include <new>
#include <string>

#include "gbk_wide.h"
#include "log_pane_menu.h"

namespace phrasecount::toolkit {
namespace {

constexpr std::size_t kWhole = panes::PaneBytes::kWhole;

enum MenuCommand : UINT {
    kUndo = 1,
    kCut,
    kCopy,
    kPaste,
    kDelete,
    kSelectAll,
    kSaveLogAs,
    kSaveCountsAs,
    kOpenRunsFolder
};

}  // namespace

TLogPane::TLogPane(TForm* parent) : TPane(parent) {}

TLogPane::~TLogPane() = default;

void TLogPane::AdoptMenu(std::unique_ptr<LogPaneMenu> menu) { menu_ = std::move(menu); }

// The edit box's own commands, then the log's.
void TLogPane::ShowMenu(LPARAM position) {
    POINT at{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    if (position == -1) {
        at = {0, 0};
        ClientToScreen(hwnd_, &at);
    }
    SetFocus(hwnd_);
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    const UINT selected = start != end ? MF_ENABLED : MF_GRAYED;
    const HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, SendMessageW(hwnd_, EM_CANUNDO, 0, 0) ? MF_ENABLED : MF_GRAYED, kUndo,
                L"&Undo");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, selected, kCut, L"Cu&t");
    AppendMenuW(menu, selected, kCopy, L"&Copy");
    AppendMenuW(menu, IsClipboardFormatAvailable(CF_UNICODETEXT) ? MF_ENABLED : MF_GRAYED, kPaste,
                L"&Paste");
    AppendMenuW(menu, selected, kDelete, L"&Delete");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_ENABLED, kSelectAll, L"Select &All");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    // Access keys that none of the standard entries above them takes, as on Debian.
    AppendMenuW(menu, MF_ENABLED, kSaveLogAs, L"&Save Log As\x2026\tCtrl+S");
    AppendMenuW(menu, MF_ENABLED, kSaveCountsAs, L"Save Cou&nts As\x2026");
    AppendMenuW(menu, MF_ENABLED, kOpenRunsFolder, L"&Open Runs Folder");
    const UINT command = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd_, nullptr));
    DestroyMenu(menu);
    switch (command) {
        case kUndo:
            SendMessageW(hwnd_, WM_UNDO, 0, 0);
            break;
        case kCut:
            SendMessageW(hwnd_, WM_CUT, 0, 0);
            break;
        case kCopy:
            SendMessageW(hwnd_, WM_COPY, 0, 0);
            break;
        case kPaste:
            SendMessageW(hwnd_, WM_PASTE, 0, 0);
            break;
        case kDelete:
            SendMessageW(hwnd_, WM_CLEAR, 0, 0);
            break;
        case kSelectAll:
            SendMessageW(hwnd_, EM_SETSEL, 0, -1);
            break;
        case kSaveLogAs:
            if (menu_) menu_->SaveLogAs();
            break;
        case kSaveCountsAs:
            if (menu_) menu_->SaveCountsAs();
            break;
        case kOpenRunsFolder:
            if (menu_) menu_->OpenRunsFolder();
            break;
        default:
            break;
    }
}

LRESULT TLogPane::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_CONTEXTMENU && menu_) {
        ShowMenu(lparam);
        return 0;
    }
    if (message == WM_KEYDOWN && wparam == 'S' && (GetKeyState(VK_CONTROL) & 0x8000) != 0 &&
        menu_) {
        menu_->SaveLogAs();
        return 0;
    }
    return TPane::WindowProc(message, wparam, lparam);
}

bool TLogPane::SetText(std::string_view text) {
    try {
        SetControlText(bytes_.Reset(text, kWhole));
    } catch (const std::bad_alloc&) {
        return false;
    }
    DropHead();
    return true;
}

void TLogPane::AppendLine(std::string_view line) {
    if (bytes_.Edited()) {
        AppendToEditedText(line);
    } else {
        InsertBytes(false, bytes_.Append(line));
        DropHead();
    }
    ShowTheEnd();
}

// The control holds the only copy.
void TLogPane::AppendToEditedText(std::string_view line) {
    const std::wstring text = ControlText();
    const bool at_line_start = text.empty() || text.back() == L'\n' || text.back() == L'\r';
    InsertBytes(false, panes::EditedLogAppend(line, at_line_start));
}

void TLogPane::DropHead() {
    if (MustHoldWhole()) return;
    // How much of a long log the control holds is the panes' rule.
    const std::size_t old_begin = bytes_.HeldBegin();
    if (bytes_.DropLogHead(static_cast<std::size_t>(LineCount())) == 0) return;
    RemoveFirstUnits(GbkUnitCount(
        std::string_view(bytes_.Text()).substr(old_begin, bytes_.HeldBegin() - old_begin)));
}

void TLogPane::HoldWhole() {
    if (bytes_.HoldsWhole()) return;
    const std::string_view head = bytes_.Before(kWhole);
    InsertBytes(true, head);
    bytes_.Held(head);
}

// The wheel reaching the top brings the earlier lines back.
void TLogPane::OnScrolled() {
    if (FirstVisibleLine() == 0) HoldWhole();
}

}  // namespace phrasecount::toolkit
