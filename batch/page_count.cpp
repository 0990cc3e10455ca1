#include "page_count.h"

#include "lookup/count_fragment.h"

namespace phrasecount::batch {
namespace {

// "网页" in GBK: the head of the pages label.
constexpr std::string_view kPagesWord = PagesMarker.substr(0, 4);

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view DigitsAt(std::string_view text) {
    std::size_t end = 0;
    while (end < text.size() &&
           (IsDigit(text[end]) ||
            (text[end] == ',' && end > 0 && end + 1 < text.size() && IsDigit(text[end + 1]))))
        ++end;
    return text.substr(0, end);
}

}  // namespace

std::string_view PageCount(std::string_view fragment) {
    for (const std::string_view label : {PagesMarker, kPagesWord}) {
        const std::size_t at = fragment.rfind(label);
        if (at != std::string_view::npos) return DigitsAt(fragment.substr(at + label.size()));
    }
    return {};
}

}  // namespace phrasecount::batch
