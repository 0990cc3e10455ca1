#include "count_fragment.h"

#include "pane_text.h"

namespace phrasecount {

std::ptrdiff_t MarkerPosition(std::string_view text, std::string_view marker) {
    if (text.empty() || marker.empty()) return 0;
    auto found = text.find(marker);
    return found == std::string_view::npos ? 0 : static_cast<std::ptrdiff_t>(found) + 1;
}

std::string_view TextPart(std::string_view text, std::ptrdiff_t start, std::ptrdiff_t count) {
    const auto size = static_cast<std::ptrdiff_t>(text.size());
    if (text.empty() || count <= 0) return {};
    if (start < 1) start = 1;
    if (start > size) return {};
    if (count > size - start + 1) count = size - start + 1;
    return text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
}

std::string CountFragment(std::string_view page_text) {
    const auto pages = MarkerPosition(page_text, PagesMarker);
    const auto time = MarkerPosition(page_text, TimeMarker);
    return std::string(TextPart(page_text, pages, time - pages));
}

std::string PaneCountFragment(std::string_view page) {
    page = page.substr(0, page.find('\0'));
    // Neither marker holds a CR, an LF or a NUL, so each is found in the page where it is in
    // the pane's text, in the same order, and no stretch from one marker byte to another
    // begins or ends inside a CR LF.
    const auto pages = MarkerPosition(page, PagesMarker);
    const auto time = MarkerPosition(page, TimeMarker);
    if (time <= pages) return {};
    // With no PagesMarker, TextPart's clamping cuts from the start of the text through the
    // first byte of TimeMarker.
    const auto from = static_cast<std::size_t>(pages == 0 ? 0 : pages - 1);
    const auto to = static_cast<std::size_t>(pages == 0 ? time : time - 1);
    return PaneText(page.substr(from, to - from));
}

}  // namespace phrasecount
