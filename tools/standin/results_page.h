#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/standin/answer.h"
#include "tools/standin/server.h"

namespace phrasecount::standin {

struct PageOptions {
    std::size_t page_bytes = 0;    // pad the page to at least this size; 0: no padding
    bool one_line = false;         // no line break anywhere in the page
    std::size_t count_digits = 0;  // the count as one word of this many digits; 0: as usual
};

// The phrase of a search request: the percent-decoded bytes of `wd` in "/s?...". Nothing for
// any other target.
std::optional<std::string> PhraseOf(std::string_view target);

// The page count the stand-in reports for a phrase: the same phrase always gets the same count.
std::uint64_t CountFor(std::string_view phrase);

// A GBK results page: "...找到相关网页约<count>篇，用时0.xx秒...".
std::string ResultsPage(std::string_view phrase, const PageOptions& options);

// The answer to any request, as the search service would give it: a results page for a
// search, 404 for anything else; kept alive with a Content-Length. A request without cookies
// gets a session cookie, as the real service hands out.
Answer SearchAnswer(const Request& request, const PageOptions& options);

}  // namespace phrasecount::standin
