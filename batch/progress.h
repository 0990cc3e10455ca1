#pragma once

#include <chrono>

namespace phrasecount::batch {

// "phrase i of n, failures so far, elapsed and estimated time left", redrawn in place on
// a terminal once a phrase is done; silent when switched off.
class Progress {
  public:
    // `first` phrases of `total` were done by an earlier run; the estimate counts this run's.
    Progress(int fd, bool shown, long long first, long long total);
    void PhraseDone(long long done, int failures);
    // Ends the redrawn line, so that what comes next starts on its own.
    void Finish();
    // Takes the line off the terminal, for a record about to be written to the same one.
    void Clear();

  private:
    using Clock = std::chrono::steady_clock;
    int fd_;
    bool shown_;
    bool drawn_ = false;
    long long first_;
    long long total_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point last_draw_{};
};

}  // namespace phrasecount::batch
