#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace phrasecount {

namespace detail {

// The next CR or LF from `from` on, npos when none: memchr for each, and each looked for
// again only once passed, so that a page of long lines is scanned at memchr's speed.
class LineBreakFinder {
  public:
    explicit LineBreakFinder(std::string_view text)
        : text_(text), cr_(Find('\r', 0)), lf_(Find('\n', 0)) {}
    std::size_t Next(std::size_t from) {
        if (cr_ < from) cr_ = Find('\r', from);
        if (lf_ < from) lf_ = Find('\n', from);
        return std::min(cr_, lf_);
    }

  private:
    std::size_t Find(char c, std::size_t from) const {
        if (from >= text_.size()) return std::string_view::npos;
        const void* at = std::memchr(text_.data() + from, c, text_.size() - from);
        return at == nullptr
                   ? std::string_view::npos
                   : static_cast<std::size_t>(static_cast<const char*>(at) - text_.data());
    }
    std::string_view text_;
    std::size_t cr_, lf_;  // the next of each at or after the last `from`
};

}  // namespace detail

// The text up to its first NUL, cut at its line breaks: CR LF, a lone CR and a lone LF each
// end a line (so LF CR is two breaks). Every ended line goes to on_line, in order; what
// follows the last break (the last line when it has no break, often empty) is returned.
template <class OnLine>
std::string_view ForEachLine(std::string_view text, OnLine&& on_line) {
    if (auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    detail::LineBreakFinder breaks(text);
    std::size_t start = 0;
    for (std::size_t i = breaks.Next(0); i != std::string_view::npos; i = breaks.Next(start)) {
        on_line(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    return text.substr(start);
}

// What a text pane holds after "set text": everything up to the first NUL, with every
// line break made a CR LF pair (a lone CR or LF becomes CR LF; LF CR becomes two pairs).
std::string PaneText(std::string_view text);

// Appends one line to a pane's text. The line is followed by CR LF; when the text does
// not end in a line break (the user edited it), CR LF goes before the line instead.
void AppendPaneLine(std::string& pane_text, std::string_view line);

// True when the text ends with CR or LF.
bool EndsWithLineBreak(std::string_view text);

// Where the line after `count` line breaks from `from` on starts (CR LF, a lone CR and a
// lone LF are one break each); the text's size when it has fewer.
std::size_t AfterLineBreaks(std::string_view text, std::size_t from, std::size_t count);

// Where the line that holds byte `at` starts; a CR LF is one break, so a line never starts
// between its two bytes.
std::size_t LineStartBefore(std::string_view text, std::size_t at);

}  // namespace phrasecount
