#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch_fetch.h"
#include "lookup/elements.h"
#include "platform/result.h"
#include "progress.h"
#include "record_file.h"
#include "records.h"
#include "run_elements.h"

// What a run leaves behind phrase by phrase: its records, why each failed phrase failed, the
// progress line and the counts of its summary. Each listens to the run on its own.
namespace phrasecount::batch {

// Verification pages in a row that end the run: the service will not answer the next
// phrase either, and asking again and again is what it guards against.
inline constexpr int kBlockedInARow = 3;

// The phrase's number in the whole list (1-based), from its index in this run's part of it.
inline long long RecordNumber(std::size_t first, int index) {
    return static_cast<long long>(first) + index + 1;
}

// Keeps the records, and ends the run at the first that cannot be kept: nothing more can be,
// so STOP, which the run takes right after this phrase.
class RecordKeeper {
  public:
    // `shares_terminal`: the records go to the terminal that shows the progress line.
    RecordKeeper(Progress& progress, bool shares_terminal)
        : progress_(progress), shares_terminal_(shares_terminal) {}
    // Whether the bytes were kept; none are after a write failed.
    bool Keep(RecordFile& file, std::string_view bytes);
    // Why nothing more was kept, once a write failed.
    const Result<void>& kept() const { return kept_; }

  private:
    Progress& progress_;
    bool shares_terminal_;
    Result<void> kept_;
};

// The log pane's lines, as the log format's records, each with its mark once it is kept.
class LogRecords final : public LogSink {
  public:
    // `terminal_codeset`: the records go to a terminal of that character set and are shown
    // in it; empty: they go to a file or a pipe, byte for byte. `marks`: the marks file, when
    // the records go to a file.
    LogRecords(RecordKeeper& keeper, RecordFile& file, RecordFile* marks, std::size_t first,
               std::string terminal_codeset, const SignalledFetch& fetch)
        : keeper_(keeper),
          file_(file),
          marks_(marks),
          first_(first),
          terminal_codeset_(std::move(terminal_codeset)),
          fetch_(fetch) {}
    void AppendLine(std::string_view line) override;

  private:
    RecordKeeper& keeper_;
    RecordFile& file_;
    RecordFile* marks_;
    std::size_t first_;
    std::string terminal_codeset_;
    const SignalledFetch& fetch_;
    long long logged_ = 0;
};

// The log lines of a run whose records are of another format.
class NoLog final : public LogSink {
  public:
    void AppendLine(std::string_view) override {}
};

// What the run did so far, for the progress line, the verification stop and the summary.
class RunCount final : public RunObserver {
  public:
    RunCount(std::size_t first, const VerificationWatch& watch) : first_(first), watch_(watch) {}
    void PhraseDone(const PhraseOutcome& outcome) override;
    // The number of the last phrase done in the whole list; 0 before the first.
    long long done() const { return done_; }
    long long looked_up() const { return looked_up_; }
    int failures() const { return failures_; }
    long long blocked() const { return blocked_; }
    int blocked_in_a_row() const { return blocked_in_a_row_; }

  private:
    std::size_t first_;
    const VerificationWatch& watch_;
    long long done_ = 0;
    long long looked_up_ = 0;
    int failures_ = 0;
    long long blocked_ = 0;
    int blocked_in_a_row_ = 0;
};

// A record of the other formats (TSV, JSON Lines, CSV) for each phrase, with the page's own
// count.
class FormatRecords final : public RunObserver {
  public:
    FormatRecords(Format format, RecordKeeper& keeper, RecordFile& file, std::size_t first,
                  const ResultPane& result, const VerificationWatch& watch)
        : format_(format),
          keeper_(keeper),
          file_(file),
          first_(first),
          result_(result),
          watch_(watch) {}
    void PhraseDone(const PhraseOutcome& outcome) override;

  private:
    Format format_;
    RecordKeeper& keeper_;
    RecordFile& file_;
    std::size_t first_;
    const ResultPane& result_;
    const VerificationWatch& watch_;
};

// Each phrase's record as a row of the workbook, which is written whole when the run ends.
class SheetRecords final : public RunObserver {
  public:
    SheetRecords(XlsxSheet& sheet, std::size_t first, const ResultPane& result,
                 const VerificationWatch& watch)
        : sheet_(sheet), first_(first), result_(result), watch_(watch) {}
    void PhraseDone(const PhraseOutcome& outcome) override;
    // Writes the workbook; why not, or why a row could not be kept.
    Result<void> Finish();

  private:
    XlsxSheet& sheet_;
    std::size_t first_;
    const ResultPane& result_;
    const VerificationWatch& watch_;
    Result<void> kept_;
};

// Why each failed phrase failed, said on `fd` (standard error).
class FailureReasons final : public RunObserver {
  public:
    FailureReasons(int fd, Progress& progress, std::size_t first)
        : fd_(fd), progress_(progress), first_(first) {}
    void PhraseDone(const PhraseOutcome& outcome) override;

  private:
    int fd_;
    Progress& progress_;
    std::size_t first_;
};

// The progress line, drawn again as each phrase is done.
class ProgressDriver final : public RunObserver {
  public:
    ProgressDriver(Progress& progress, const RunCount& count)
        : progress_(progress), count_(count) {}
    void PhraseDone(const PhraseOutcome&) override {
        progress_.PhraseDone(count_.done(), count_.failures());
    }

  private:
    Progress& progress_;
    const RunCount& count_;
};

// Ends the run at kBlockedInARow verification pages in a row.
class VerificationStop final : public RunObserver {
  public:
    explicit VerificationStop(const RunCount& count) : count_(count) {}
    void PhraseDone(const PhraseOutcome&) override;
    bool asked_to_verify() const { return asked_to_verify_; }

  private:
    const RunCount& count_;
    bool asked_to_verify_ = false;
};

// Tells its observers in turn of each phrase, but of none that a stop signal cut short:
// that phrase gets no record, so that a resumed run looks it up again.
class PhraseObservers final : public RunObserver {
  public:
    PhraseObservers(const SignalledFetch& fetch, std::vector<RunObserver*> observers)
        : fetch_(fetch), observers_(std::move(observers)) {}
    void PhraseDone(const PhraseOutcome& outcome) override {
        if (fetch_.stopped()) return;
        for (RunObserver* observer : observers_) observer->PhraseDone(outcome);
    }

  private:
    const SignalledFetch& fetch_;
    std::vector<RunObserver*> observers_;
};

}  // namespace phrasecount::batch
