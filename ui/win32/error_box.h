#pragma once

#include <string_view>

namespace phrasecount::toolkit {

// The standard error box: modal, the error icon, one OK button, the application title as
// its caption. Messages come from the system (paths, its wording of an error) and from
// our own code, not from pages, so they are in the system's ANSI code page, as the
// system's ANSI calls give them.
void ShowErrorBox(std::string_view message);

}  // namespace phrasecount::toolkit
