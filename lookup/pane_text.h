#pragma once

#include <string>
#include <string_view>

namespace phrasecount {

// What a text pane holds after "set text": everything up to the first NUL, with every
// line break made a CR LF pair (a lone CR or LF becomes CR LF; LF CR becomes two pairs).
std::string PaneText(std::string_view text);

// Appends one line to a pane's text. The line is followed by CR LF; when the text does
// not end in a line break (the user edited it), CR LF goes before the line instead.
void AppendPaneLine(std::string& pane_text, std::string_view line);

// True when the text ends with CR or LF.
bool EndsWithLineBreak(std::string_view text);

}  // namespace phrasecount
