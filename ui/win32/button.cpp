#include "button.h"

#include "application.h"
#include "gbk_wide.h"

namespace phrasecount::toolkit {

TButton::TButton(TForm* parent) {
    CreateHandle(parent, L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0);
}

void TButton::SetCaption(std::string_view text) {
    SetWindowTextW(hwnd_, WideFromUtf8(text).c_str());
}

void TButton::OnCommand(WORD code) {
    if (code != BN_CLICKED) return;
    // Copied so that a handler may replace OnClick while it runs.
    const std::function<void()> handler = OnClick;
    if (!handler) return;
    try {
        handler();
    } catch (...) {
        Application->HandleException(std::current_exception());
    }
}

}  // namespace phrasecount::toolkit
