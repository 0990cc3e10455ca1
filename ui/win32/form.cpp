#include "form.h"

#include "application.h"
#include "gbk_wide.h"
#include "ui/shared/event_handler.h"

namespace phrasecount::toolkit {
namespace {

constexpr wchar_t kFormClass[] = L"TForm";
constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

void RegisterFormClass() {
    static const bool registered = [] {
        WNDCLASSEXW window_class{};
        window_class.cbSize = sizeof window_class;
        window_class.style = CS_DBLCLKS;
        window_class.lpfnWndProc = DefWindowProcW;
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.hIcon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
        window_class.hIconSm = window_class.hIcon;
        window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        window_class.lpszClassName = kFormClass;
        return RegisterClassExW(&window_class) != 0;
    }();
    (void)registered;
}

}  // namespace

TForm::TForm() {
    RegisterFormClass();
    CreateHandle(nullptr, kFormClass, kFormStyle, 0);
    TWinControl::ApplyDpi(GetDpiForWindow(hwnd_));
}

TForm::~TForm() {
    // Children go before their parent window.
    controls_.clear();
}

void TForm::AddControl(TWinControl& control) {
    controls_.emplace_back(&control);
    // A control without a font of its own takes the form's.
    control.font_ = font_;
    control.ApplyDpi(Dpi());
}

void TForm::DoCreate() { RunEventHandler(OnCreate, *Application); }

void TForm::SetClientBounds(int left, int top, int width, int height) {
    client_ = {left, top, width, height};
    client_set_ = true;
    ApplyDpi(Dpi());
}

void TForm::SetCaption(std::string_view text) { SetWindowTextW(hwnd_, WideFromUtf8(text).c_str()); }

void TForm::SetTabOrder(std::initializer_list<TWinControl*> controls) {
    // The dialog manager walks the children in their z-order.
    HWND previous = HWND_TOP;
    for (TWinControl* control : controls) {
        LONG_PTR style = GetWindowLongPtrW(control->Handle(), GWL_STYLE);
        SetWindowLongPtrW(control->Handle(), GWL_STYLE, style | WS_TABSTOP);
        SetWindowPos(control->Handle(), previous, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = control->Handle();
    }
}

void TForm::ApplyDpi(UINT dpi) {
    // The form's font is every control's that has none of its own.
    TWinControl::ApplyDpi(dpi);
    for (const auto& control : controls_) {
        if (!control->HasOwnFont()) control->font_ = font_;
        control->ApplyDpi(dpi);
    }
    if (client_set_) {
        RECT frame{0, 0, Scaled(client_.right), Scaled(client_.bottom)};
        AdjustWindowRectExForDpi(&frame, kFormStyle, FALSE, 0, dpi);
        SetWindowPos(hwnd_, nullptr, client_.left, client_.top, frame.right - frame.left,
                     frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

TWinControl* TForm::ControlOf(HWND hwnd) const {
    for (const auto& control : controls_) {
        if (control->Handle() == hwnd) return control.get();
    }
    return nullptr;
}

// Enter presses the focused button, as Space does.
void TForm::PressFocusedButton() {
    const HWND focus = GetFocus();
    if (TWinControl* control = ControlOf(focus)) {
        wchar_t name[16] = {};
        GetClassNameW(focus, name, 16);
        if (lstrcmpiW(name, L"Button") == 0) control->OnCommand(BN_CLICKED);
    }
}

LRESULT TForm::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CLOSE:
            // Neither hidden nor destroyed: the application quits once no handler runs.
            PostQuitMessage(0);
            return 0;
        case WM_COMMAND:
            if (lparam == 0) {
                if (LOWORD(wparam) == IDOK) PressFocusedButton();
                return 0;
            }
            if (TWinControl* control = ControlOf(reinterpret_cast<HWND>(lparam))) {
                control->OnCommand(HIWORD(wparam));
                return 0;
            }
            break;
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
            if (TWinControl* control = ControlOf(item.hwndItem)) {
                if (control->OnDrawItem(item)) return TRUE;
            }
            break;
        }
        case WM_DPICHANGED: {
            const RECT& suggested = *reinterpret_cast<const RECT*>(lparam);
            const bool keep_client = client_set_;
            client_set_ = false;  // the system's suggested frame is the new size
            ApplyDpi(HIWORD(wparam));
            client_set_ = keep_client;
            SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top,
                         suggested.right - suggested.left, suggested.bottom - suggested.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        default:
            break;
    }
    return DefaultProc(message, wparam, lparam);
}

}  // namespace phrasecount::toolkit
