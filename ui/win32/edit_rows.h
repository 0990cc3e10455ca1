#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace phrasecount::toolkit {

// The rows of a pane's long lines, ended by the edit box's own soft line breaks (see
// panes::WrappedRowStarts): CR CR LF, which the box draws as the end of a row and which
// pane text never holds (a CR of it is always followed by one LF). The control's text is
// the pane's text with these in it; a place in the one is a place in the other once they
// are left out.
inline constexpr std::wstring_view kRowEnd = L"\r\r\n";

// `text` with a row end wherever the box, as it is now (its font, its width), would wrap
// a line of panes::kShortestCutLine characters or more. Unchanged while it has no width.
std::wstring WithRowEnds(HWND edit, std::wstring text);

std::wstring WithoutRowEnds(std::wstring_view text);

// The place in the control's text of the `units`-th unit of the pane's text, and back (a
// place inside a row end is taken as its start).
std::size_t ControlPlace(std::wstring_view control, std::size_t units);
std::size_t PanePlace(std::wstring_view control, std::size_t place);

}  // namespace phrasecount::toolkit
