#include "pane_text.h"

namespace phrasecount {

std::string PaneText(std::string_view text) {
    if (auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    // Copies the runs between line breaks whole: pages are megabytes of long lines.
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') continue;
        out.append(text.data() + run, i - run);
        out += "\r\n";
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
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
