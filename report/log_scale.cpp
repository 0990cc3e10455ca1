#include "log_scale.h"

#include <cmath>

namespace phrasecount::report {

LogScale::LogScale(std::uint64_t largest) {
    decades_ = 0;
    std::uint64_t top = 1;
    while (top < largest && decades_ < 19) {
        top *= 10;
        ++decades_;
    }
    if (largest > top) ++decades_;  // past 10^19: the last power an integer reaches
    if (decades_ == 0) decades_ = 1;
}

double LogScale::At(std::uint64_t count) const {
    if (count <= 1) return 0;
    return std::log10(static_cast<double>(count)) / decades_;
}

std::string DecadeName(int power) {
    static const char* const kUnits[] = {"", "k", "M", "B", "T", "P", "E"};
    std::string name = "1";
    for (int i = 0; i < power % 3; ++i) name += '0';
    return name + kUnits[power / 3];
}

}  // namespace phrasecount::report
