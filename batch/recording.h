#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "batch_fetch.h"
#include "lookup/elements.h"
#include "phrase_indexes.h"
#include "platform/result.h"
#include "progress.h"
#include "record_file.h"
#include "records/record.h"
#include "records/xlsx_sheet.h"
#include "run_elements.h"
#include "run_summary.h"

// What a run leaves behind phrase by phrase: each phrase's record, made once and then
// written, counted, explained and shown, in that order.
namespace phrasecount::batch {

// Verification pages in a row that end the run: the service will not answer the next
// phrase either, and asking again and again is what it guards against.
inline constexpr int kBlockedInARow = 3;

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

// Writes each record in the run's format; a log record in a file gets its mark once it is
// kept.
class RecordWriter {
  public:
    // `terminal_codeset`: log records go to a terminal of that character set and are shown
    // in it; empty: to a file or a pipe, byte for byte. `marks`: the log's marks file, when
    // the records go to a file.
    RecordWriter(records::Format format, RecordKeeper& keeper, RecordFile& file, RecordFile* marks,
                 std::string terminal_codeset)
        : format_(format),
          keeper_(keeper),
          file_(file),
          marks_(marks),
          terminal_codeset_(std::move(terminal_codeset)) {}
    // The xlsx format's rows go to the workbook, which is written whole when the run ends.
    void WriteRowsTo(XlsxSheet& sheet) { sheet_ = &sheet; }
    void Write(const records::Record& record);
    // Writes the workbook; why not, or why a row could not be kept. Nothing without one.
    Result<void> FinishSheet();

  private:
    XlsxSheet* sheet_ = nullptr;
    Result<void> sheet_kept_;
    records::Format format_;
    RecordKeeper& keeper_;
    RecordFile& file_;
    RecordFile* marks_;
    std::string terminal_codeset_;
};

// The run's phrases and what each is in the whole list.
struct RunPhrases {
    const PhraseIndexes& indexes;
    const std::vector<std::size_t>& retried;  // of those, the ones with a record already
    long long list_size = 0;
    std::string_view host;
};

// Follows the run phrase by phrase: makes each phrase's record (its outcome, the page's
// count, when and from where), then writes it, counts it, says why it has no count and
// draws the progress line; ends the run at kBlockedInARow verification pages in a row. A
// phrase that a stop signal cut short gets no record, so that a resumed run looks it up
// again.
class PhraseRecorder final : public RunObserver {
  public:
    // `reasons_fd`: where the reasons go (standard error), -1 for nowhere.
    PhraseRecorder(RunPhrases phrases, const ResultPane& result, const SignalledFetch& fetch,
                   const VerificationWatch& watch, RecordWriter& writer, Progress& progress,
                   int reasons_fd)
        : phrases_(phrases),
          result_(result),
          fetch_(fetch),
          watch_(watch),
          writer_(writer),
          progress_(progress),
          reasons_fd_(reasons_fd) {}
    void PhraseDone(const PhraseOutcome& outcome) override;

    // This run's phrases by outcome; the rest is the caller's to say.
    const RunSummary& summary() const { return summary_; }
    // Phrases done that had a record already.
    long long retried_done() const { return retried_done_; }
    // Whether every phrase of the run has its record.
    bool all_done() const { return done_ == static_cast<long long>(phrases_.indexes.size()); }
    bool asked_to_verify() const { return asked_to_verify_; }

  private:
    void SayReason(const records::Record& record);

    RunPhrases phrases_;
    const ResultPane& result_;
    const SignalledFetch& fetch_;
    const VerificationWatch& watch_;
    RecordWriter& writer_;
    Progress& progress_;
    int reasons_fd_;
    RunSummary summary_;
    long long done_ = 0;
    long long retried_done_ = 0;
    int blocked_in_a_row_ = 0;
    bool asked_to_verify_ = false;
};

// The log lines of the run: the records are made from what the run tells its observer.
class NoLog final : public LogSink {
  public:
    void AppendLine(std::string_view) override {}
};

}  // namespace phrasecount::batch
