#pragma once

#include <chrono>
#include <string>

namespace phrasecount::batch {

// "phrase i of n, failures so far, elapsed and estimated time left", redrawn in place on
// a terminal once a phrase is done; silent when switched off. The line is cut to the
// terminal's width, read at each draw, so that it stays one row; on a terminal that takes
// no escape sequences (TERM=dumb) blanks cover what a shorter line leaves.
class Progress {
  public:
    // `first` phrases of `total` were done by an earlier run; the estimate counts this run's.
    Progress(int fd, bool shown, long long first, long long total);
    void PhraseDone(long long done, int failures);
    // Draws the line again, at the terminal's new width.
    void Redraw();
    // Ends the redrawn line, so that what comes next starts on its own.
    void Finish();
    // Takes the line off the terminal, for a record or a message about to be written to it.
    void Clear();

  private:
    using Clock = std::chrono::steady_clock;
    void Draw(const std::string& line);
    void EraseRest();

    int fd_;
    bool shown_;
    bool escapes_;  // the terminal erases to the end of the row on "ESC [ K"
    bool drawn_ = false;
    std::size_t drawn_width_ = 0;
    std::string line_;  // the last line drawn, uncut
    long long first_;
    long long total_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point last_draw_{};
};

}  // namespace phrasecount::batch
