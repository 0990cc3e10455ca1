#pragma once

#include <string_view>

namespace phrasecount::toolkit {

// The standard error box: modal, the error icon, one OK button, the application title as
// its caption. Messages come from the system and from our own code, not from pages, so
// they are in the system's encoding rather than GBK.
void ShowErrorBox(std::string_view message);

}  // namespace phrasecount::toolkit
