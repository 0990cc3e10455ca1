#pragma once

// The saved results pages of tests/pages/ (its README says where each is from) and the
// count a reader sees on each; none for the verification page.
#include <cstdint>
#include <optional>
#include <string>

#include "temp_dir.h"

namespace phrasecount::testing_support {

inline std::string Page(const char* name) {
    return ReadAll(std::string(PHRASECOUNT_TEST_PAGES) + "/" + name);
}

struct PageCase {
    const char* file;
    std::optional<std::uint64_t> count;
};
inline const PageCase kRealPages[] = {
    {"count_2008_gbk.html", 4710000},          {"count_few_gbk.html", 21},
    {"count_2013_returned_gbk.html", 8509},    {"count_2013_results_gbk.html", 4050},
    {"count_2015_utf8.html", 100000000},       {"count_2019_utf8.html", 1240000},
    {"count_2020_decoys_utf8.html", 72900000}, {"verify_2020_utf8.html", std::nullopt},
    {"count_2015_literal_utf8.html", 4710},    {"none_2018_utf8.html", 0},
};

}  // namespace phrasecount::testing_support
