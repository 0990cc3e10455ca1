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

std::size_t AfterLineBreaks(std::string_view text, std::size_t from, std::size_t count) {
    detail::LineBreakFinder breaks(text);
    for (; count > 0; --count) {
        std::size_t at = breaks.Next(from);
        if (at == std::string_view::npos) return text.size();
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
        from = at + 1;
    }
    return from;
}

std::size_t LineStartBefore(std::string_view text, std::size_t at) {
    if (at == 0) return 0;
    const std::size_t previous_break = text.find_last_of("\r\n", at - 1);
    if (previous_break == std::string_view::npos) return 0;
    std::size_t start = previous_break + 1;
    if (text[previous_break] == '\r' && start < text.size() && text[start] == '\n') ++start;
    return start;
}

}  // namespace phrasecount
