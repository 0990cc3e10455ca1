#include "pane_text.h"

#include <algorithm>
#include <cstring>

namespace phrasecount {

namespace {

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

}  // namespace

std::string PaneText(std::string_view text) {
    if (auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    // Copies the runs between line breaks whole: pages are megabytes of long lines.
    LineBreakFinder breaks(text);
    std::size_t run = 0;
    for (std::size_t i = breaks.Next(0); i != std::string_view::npos; i = breaks.Next(run)) {
        out.append(text.data() + run, i - run);
        out += "\r\n";
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        run = i + 1;
    }
    out.append(text.data() + run, text.size() - run);
    return out;
}

bool EndsWithLineBreak(std::string_view text) {
    return !text.empty() && (text.back() == '\r' || text.back() == '\n');
}

void AppendPaneLine(std::string& pane_text, std::string_view line) {
    if (pane_text.empty() || EndsWithLineBreak(pane_text)) {
        pane_text += line;
        pane_text += "\r\n";
    } else {
        pane_text += "\r\n";
        pane_text += line;
    }
}

}  // namespace phrasecount
