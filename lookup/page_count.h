#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace phrasecount {

// The count a person reading the results page would call its count, read from the page's
// own count label in any of the forms the service has used, in GBK or in UTF-8:
//   百度一下，找到相关网页约4,710,000篇，用时0.28秒     找到相关网页21篇
//   返回了约8509篇相关网页                            百度为您找到相关结果约72,900,000个
// A label counts only where it starts a run of the page's text: never inside a script, a
// style, a comment, the title or a text box, nor in the middle of a snippet. A label in an
// element of class "nums" or "nums_text" (where the service puts its count) is taken over
// any other; else the first. Nothing when the page states no count.
std::optional<std::uint64_t> PageCount(std::string_view page);

}  // namespace phrasecount
