#pragma once

#include <string_view>

namespace phrasecount::batch {

// The page count a fragment reports: the ASCII digits, with the thousands separators as
// they stand, right after the last 网页约 in it, or the last 网页 when it holds no 网页约
// (old pages with few results say 网页65篇). Empty when neither is followed by a digit.
std::string_view PageCount(std::string_view fragment);

}  // namespace phrasecount::batch
