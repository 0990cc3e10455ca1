#include "edit.h"

#include "gbk.h"

namespace phrasecount::toolkit {

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    // textEdited comes from the user only, never from SetText.
    connect(this, &QLineEdit::textEdited, this, [this] {
        edited_ = true;
        std::string().swap(bytes_);
    });
}

void TEdit::SetText(std::string_view text) {
    // The same text again would cost a layout and a paint of the large font for nothing.
    if (!edited_ && text == bytes_ && !bytes_.empty()) return;
    // A huge phrase is shown cut, so that it costs no more than a short one; the bytes stay
    // whole for GetText.
    setText(DisplayGbk(text));
    // QLineEdit puts the caret after the text and scrolls to it; a native edit box given a
    // text by the program shows it from its start, and so does this one, whatever its width.
    home(false);
    bytes_.assign(text);
    edited_ = false;
}

std::string TEdit::GetText() const { return edited_ ? EncodeGbk(text()) : bytes_; }

}  // namespace phrasecount::toolkit
