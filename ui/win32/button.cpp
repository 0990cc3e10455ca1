#include "button.h"

#include "application.h"
#include "gbk_wide.h"
#include "ui/shared/event_handler.h"

namespace phrasecount::toolkit {

TButton::TButton(TForm* parent) {
    CreateHandle(parent, L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0);
}

void TButton::SetCaption(std::string_view text) {
    SetWindowTextW(hwnd_, WideFromUtf8(text).c_str());
}

void TButton::OnCommand(WORD code) {
    if (code == BN_CLICKED) RunEventHandler(OnClick, *Application);
}

}  // namespace phrasecount::toolkit
