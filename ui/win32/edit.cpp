#include "edit.h"

#include <string>

#include "gbk_wide.h"

namespace phrasecount::toolkit {

TEdit::TEdit(TForm* parent) {
    CreateHandle(parent, L"EDIT", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
}

void TEdit::SetText(std::string_view text) {
    // The same text again would cost a paint of the large font for nothing.
    if (!edited_ && text == bytes_ && !bytes_.empty()) return;
    changing_ = true;
    // A huge phrase is shown cut, so that it costs no more than a short one; the bytes stay
    // whole for GetText.
    SetWindowTextW(hwnd_, DisplayWide(text).c_str());
    // The box may tell of the change late; its modified flag says whose change it was.
    SendMessageW(hwnd_, EM_SETMODIFY, FALSE, 0);
    changing_ = false;
    bytes_.assign(text);
    edited_ = false;
}

std::string TEdit::GetText() const {
    if (!edited_) return bytes_;
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(hwnd_, text.data(), static_cast<int>(text.size()))));
    return GbkFromWide(text);
}

void TEdit::OnCommand(WORD code) {
    if (code == EN_CHANGE && !changing_ && SendMessageW(hwnd_, EM_GETMODIFY, 0, 0) != 0) {
        edited_ = true;
        std::string().swap(bytes_);
    }
}

}  // namespace phrasecount::toolkit
