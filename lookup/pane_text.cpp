#include "pane_text.h"

namespace phrasecount {

std::string PaneText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    const std::string_view rest = ForEachLine(text, [&out](std::string_view line) {
        out += line;
        out += "\r\n";
    });
    out += rest;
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
