#include "error_box.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "application.h"
#include "gbk_wide.h"
#include "lookup/error_text.h"
#include "platform/windows_text.h"

namespace phrasecount::toolkit {
namespace {

// The ids the system's own message box gives its icon, its text and its button, so that what reads
// those (an accessibility tool, our tests' probe) reads this one alike.
constexpr int kTextId = 0xFFFF;
constexpr int kIconId = 20;
HWND notice = nullptr;

INT_PTR CALLBACK NoticeProc(HWND window, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
        case WM_COMMAND:
            if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) DestroyWindow(window);
            return TRUE;
        case WM_CLOSE:
            DestroyWindow(window);
            return TRUE;
        case WM_DESTROY:
            if (window == notice) notice = nullptr;
            return FALSE;
        default:
            return FALSE;
    }
}

HWND Child(HWND parent, const wchar_t* window_class, const wchar_t* text, DWORD style, int id) {
    return CreateWindowExW(0, window_class, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

// The box at the main window's density, its text wrapped to a width that fits a path.
void Lay(HWND box, HWND owner, const std::wstring& text) {
    const UINT dpi = owner != nullptr ? GetDpiForWindow(owner) : 96;
    const auto scaled = [dpi](int pixels) { return MulDiv(pixels, static_cast<int>(dpi), 96); };
    // The main window's font, which draws Chinese whatever the system's code page.
    const HWND sample = owner != nullptr ? GetWindow(owner, GW_CHILD) : nullptr;
    auto font =
        reinterpret_cast<HFONT>(sample != nullptr ? SendMessageW(sample, WM_GETFONT, 0, 0) : 0);
    if (font == nullptr) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    RECT measured{0, 0, scaled(360), 0};
    const HDC dc = GetDC(box);
    const HGDIOBJ old = SelectObject(dc, font);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured,
              DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(box, dc);
    const int margin = scaled(12);
    const int icon = GetSystemMetricsForDpi(SM_CXICON, dpi);
    const int button_width = scaled(88);
    const int button_height = scaled(26);
    const int text_left = margin + icon + margin;
    const int text_height = std::max<int>(measured.bottom, icon);
    const int width = text_left + scaled(360) + margin;
    const int height = margin + text_height + margin + button_height + margin;
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    SetWindowPos(GetDlgItem(box, kIconId), nullptr, margin, margin, icon, icon, SWP_NOZORDER);
    SetWindowPos(GetDlgItem(box, kTextId), nullptr, text_left, margin, scaled(360), text_height,
                 SWP_NOZORDER);
    SetWindowPos(GetDlgItem(box, IDOK), nullptr, width - margin - button_width,
                 height - margin - button_height, button_width, button_height, SWP_NOZORDER);
    RECT frame{0, 0, width, height};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(box, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(box, GWL_EXSTYLE)), dpi);
    RECT over{0, 0, 0, 0};
    if (owner != nullptr) GetWindowRect(owner, &over);
    const int frame_width = frame.right - frame.left;
    const int frame_height = frame.bottom - frame.top;
    SetWindowPos(box, nullptr, over.left + std::max(0L, (over.right - over.left - frame_width) / 2),
                 over.top + std::max(0L, (over.bottom - over.top - frame_height) / 2), frame_width,
                 frame_height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

HWND NoticeWindow() { return notice; }

void ShowNotice(std::string_view message) {
    // Messages name paths: decoded as names are kept (windows_text.h).
    const std::wstring text = windows::WideFromGbk(NoticeText(message));
    const TForm* main = Application->MainForm();
    const HWND owner = main != nullptr ? main->Handle() : nullptr;
    if (notice == nullptr) {
        // A window of the system's dialog class, as a modeless dialog is, without a template.
        notice = CreateWindowExW(WS_EX_DLGMODALFRAME, WC_DIALOG,
                                 WideFromGbk(Application->Title()).c_str(),
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 0, owner, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        if (notice == nullptr) return;
        SetWindowLongPtrW(notice, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&NoticeProc));
        const HWND icon = Child(notice, L"STATIC", nullptr, SS_ICON, kIconId);
        SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_WARNING)),
                     0);
        Child(notice, L"STATIC", L"", SS_LEFT | SS_EDITCONTROL | SS_NOPREFIX, kTextId);
        Child(notice, L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK);
    }
    SetDlgItemTextW(notice, kTextId, text.c_str());
    Lay(notice, owner, text);
    // Not activated: the user's keys stay where they were, and the run goes on.
    ShowWindow(notice, SW_SHOWNOACTIVATE);
    UpdateWindow(notice);
}

void ShowErrorBox(std::string_view message) {
    const std::string text = ErrorBoxText(message);
    const std::string title = Application->Title();
    // Owned by the main window once it shows, so that it stays above it.
    const TForm* main = Application->MainForm();
    const HWND owner =
        main != nullptr && IsWindowVisible(main->Handle()) ? main->Handle() : nullptr;
    // The wide call, and the text decoded as names are kept: it names paths, which the
    // system's code page may not hold.
    MessageBoxW(owner, windows::WideFromGbk(text).c_str(), WideFromGbk(title).c_str(),
                MB_OK | MB_ICONERROR);
}

}  // namespace phrasecount::toolkit
