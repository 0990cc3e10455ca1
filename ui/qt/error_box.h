#pragma once

#include <string_view>

namespace phrasecount::toolkit {

// The standard error box: modal, the error icon, one OK button, the application title as
// its caption. Messages come from the system and from our own code, not from pages, so
// they are in the system's encoding rather than GBK.
void ShowErrorBox(std::string_view message);

// A notice that stops nothing: not modal, the warning icon, one OK button, the application
// title as its caption; shown at once and drawn with the window's next events. A notice
// that comes while another still shows takes its place. Messages as for ShowErrorBox; the
// first letter is made a capital and the full stop is added as the error box adds it.
void ShowNotice(std::string_view message);

}  // namespace phrasecount::toolkit
