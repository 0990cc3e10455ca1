#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace phrasecount {

// "网页约" and "用时" in GBK.
inline constexpr std::string_view PagesMarker = "\xCD\xF8\xD2\xB3\xD4\xBC";
inline constexpr std::string_view TimeMarker = "\xD3\xC3\xCA\xB1";

// 1-based byte position of the leftmost occurrence, 0 when absent. Bytes are compared
// exactly, so a match may start on the second byte of a double-byte character.
std::ptrdiff_t MarkerPosition(std::string_view text, std::string_view marker);

// The c bytes from 1-based position start, with the classic clamping: a start below 1
// counts as 1 (c is not reduced), a start past the end or c <= 0 gives nothing.
std::string_view TextPart(std::string_view text, std::ptrdiff_t start, std::ptrdiff_t count);

// From PagesMarker up to (not including) TimeMarker; see TextPart for the odd cases.
std::string CountFragment(std::string_view page_text);

// CountFragment(PaneText(page)), the cut from a pane that was given the page, without the
// pane's text of the whole page: only the stretch cut has its line breaks made CR LF.
std::string PaneCountFragment(std::string_view page);

}  // namespace phrasecount
