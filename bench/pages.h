#pragma once

#include <cstddef>
#include <string>

#include "lookup/count_fragment.h"

namespace phrasecount {

// A GBK results page of about `bytes` bytes with both labels near its end (where a real
// page has them after the scripts), either in short lines or as one long line.
inline std::string BenchPage(std::size_t bytes, bool one_line) {
    static const std::string filler =
        "<div class=\"r\">\xCD\xAC\xB3\xF0\xB5\xD0\xE2\xE9 abc 123</div>";
    std::string page;
    page.reserve(bytes + 128);
    while (page.size() + 64 < bytes) {
        page += filler;
        if (!one_line) page += "\n";
    }
    page += PagesMarker;
    page += "1,230,000\xC6\xAA\xA3\xAC";
    page += TimeMarker;
    page += "0.04";
    return page;
}

}  // namespace phrasecount
