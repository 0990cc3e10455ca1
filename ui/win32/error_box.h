#pragma once

#include <windows.h>

#include <string_view>

namespace phrasecount::toolkit {

// The standard error box: modal, the error icon, one OK button, the application title as
// its caption. Messages come from the system (paths, its wording of an error) and from
// our own code, not from pages, so they are in the system's ANSI code page, as the
// system's ANSI calls give them.
void ShowErrorBox(std::string_view message);

// A notice that stops nothing: a dialog window of its own, not modal, the warning icon, one
// OK button, the application title as its caption. A notice that comes while another still
// shows takes its place. Messages as for ShowErrorBox; the first letter is made a capital
// and the full stop is added as the error box adds it.
void ShowNotice(std::string_view message);

// The notice showing, for the message loop's dialog keys; nullptr when none is.
HWND NoticeWindow();

}  // namespace phrasecount::toolkit
