#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace phrasecount {

// The count a person reading the results page would call its count, read from the page's
// own count label in any of the forms the service has used, in GBK or in UTF-8:
//   百度一下，找到相关网页约4,710,000篇，用时0.28秒     找到相关网页21篇     网页约1,234篇
//   …进行检索，返回了约8509篇相关网页。               百度为您找到相关结果约72,900,000个
// and 0 where the page says it found nothing (抱歉，没有找到与“…”相关的网页。). A label
// counts only in text a reader sees (visible_text.h), where a sentence or a clause of the
// page's own text starts with it: never in the middle of a snippet, in quotation marks or
// after the highlighted words of a search snippet. A label in an element of class "nums"
// or "nums_text" (where the service puts its count) is taken over any other; else the
// first. Nothing when the page states no count.
std::optional<std::uint64_t> PageCount(std::string_view page);

}  // namespace phrasecount
