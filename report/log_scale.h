#pragma once

#include <cstdint>
#include <string>

namespace phrasecount::report {

// Counts on a log scale from 1 to the power of ten at or above the largest: where a count
// lies between the two ends (0 at 1, and for 0 itself; 1 at the top).
class LogScale {
  public:
    explicit LogScale(std::uint64_t largest);
    double At(std::uint64_t count) const;
    int decades() const { return decades_; }

  private:
    int decades_ = 1;
};

// A power of ten as an axis names it: 1, 10, 100, 1k, 10k, ..., 1M, ..., 1B, ..., 1T, ...
std::string DecadeName(int power);

}  // namespace phrasecount::report
