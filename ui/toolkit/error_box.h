#pragma once

#include <string>
#include <string_view>

namespace phrasecount::toolkit {

// The message as the error box words it: a full stop is added unless the message is empty
// or already ends in a byte of 0x2E ('.') or below (a blank, a control character, '!', ...).
std::string ErrorBoxText(std::string_view message);

// The standard error box: modal, the error icon, one OK button, the application title as
// its caption. Messages come from the system and from our own code, not from pages, so
// they are in the system's encoding rather than GBK.
void ShowErrorBox(std::string_view message);

}  // namespace phrasecount::toolkit
