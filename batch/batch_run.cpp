#include "batch_run.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "batch_fetch.h"
#include "exit_status.h"
#include "lookup/lookup_run.h"
#include "options.h"
#include "platform/process.h"
#include "platform/stop_requests.h"
#include "platform/system.h"
#include "platform/terminal.h"
#include "prepare.h"
#include "progress.h"
#include "recording.h"
#include "run_elements.h"
#include "run_summary.h"
#include "say.h"

namespace phrasecount::batch {
namespace {

int BadInput(const Streams& streams, std::string_view message) {
    Complain(streams.error, message);
    return ExitBadUsage;
}

// What a run leaves for its last words.
struct RunReport {
    Result<void> kept;  // why records stopped being kept, when a write failed
    RunEnd end;
    RunTally tally;  // but for its end
    std::string verification_address;
};

// Runs the lookups of the batch over its records. The stop requests are taken meanwhile.
RunReport RunPrepared(const PreparedBatch& batch, const Options& options, Pause& pause,
                      const Streams& streams) {
    const long long total = static_cast<long long>(batch.phrases.size());
    const bool progress_shown = !options.quiet && IsTerminal(streams.error);
    Progress progress(streams.error, progress_shown, static_cast<long long>(batch.first), total);
    ProgressPause progress_pause(pause, progress, progress_shown);
    PhraseList phrases(batch.phrases, batch.first);
    ResultPane result;
    NoPhraseBox phrase_box;
    VerificationWatch verification;
    SignalledFetch fetch(verification);
    SignalEvents events;

    RecordFile& records = *batch.records;
    const int records_fd = records.descriptor();
    RecordKeeper keeper(progress, SameTerminal(records_fd, streams.error));
    LogRecords log_records(keeper, records, batch.marks.get(), batch.first,
                           IsTerminal(records_fd) ? LocaleCodeset() : std::string(), fetch);
    NoLog no_log;
    RunCount count(batch.first, verification);
    FormatRecords format_records(options.format, keeper, records, batch.first, result,
                                 verification);
    XlsxSheet no_sheet;
    SheetRecords sheet_records(batch.sheet ? *batch.sheet : no_sheet, batch.first, result,
                               verification);
    FailureReasons reasons(streams.error, progress, batch.first);
    ProgressDriver progress_driver(progress, count);
    VerificationStop verification_stop(count);
    std::vector<RunObserver*> observers{&count};
    if (batch.sheet)
        observers.push_back(&sheet_records);
    else if (options.format != Format::Log)
        observers.push_back(&format_records);
    if (!options.quiet) observers.push_back(&reasons);
    observers.push_back(&progress_driver);
    observers.push_back(&verification_stop);
    PhraseObservers observer(fetch, std::move(observers));

    // Every phrase allocates and frees a few buffers the size of its page (the body, the
    // pane's copy of it).
    KeepFreedMemory();
    RunLookup({.phrases = phrases,
               .result = result,
               .log = options.format == Format::Log ? static_cast<LogSink&>(log_records) : no_log,
               .phrase_box = phrase_box,
               .fetch = fetch,
               .events = events,
               .pause = progress_pause,
               .search_host = batch.host,
               .observer = &observer});
    progress.Finish();
    // The workbook as the run left it, at its end as at a stop.
    Result<void> kept = keeper.kept();
    if (batch.sheet) {
        if (Result<void> written = sheet_records.Finish(); !written && kept)
            kept =
                Fail("Cannot write file \"" + FullPath(options.output) + "\". " + written.error());
    }

    const bool list_done = batch.first == batch.phrases.size() || count.done() == total;
    const int signal = events.taken() != 0 ? events.taken()
                       : fetch.stopped()   ? StopRequests::Received()
                                           : 0;
    return {
        .kept = kept,
        .end = {.list_done = list_done,
                .failures = count.failures(),
                .asked_to_verify = verification_stop.asked_to_verify(),
                .signal = signal},
        .tally = {.done = list_done ? total
                                    : std::max(count.done(), static_cast<long long>(batch.first)),
                  .total = total,
                  .looked_up = count.looked_up(),
                  .failed = count.failures() - count.blocked(),
                  .blocked = count.blocked(),
                  .resumable = !options.output.empty() && !batch.sheet},
        .verification_address = verification.address()};
}

// The run's last words on standard error, and its exit status.
int Conclude(const RunReport& report, const Options& options, const Streams& streams) {
    if (!report.kept) return BadInput(streams, report.kept.error());
    const Ending ending = EndingOf(report.end);
    RunTally tally = report.tally;
    tally.end = ending.end;
    if (ending.end == RunTally::End::Verification)
        Complain(streams.error, "the search service is asking for verification (" +
                                    std::to_string(kBlockedInARow) +
                                    " verification pages in a row), so the run ends here. Open " +
                                    report.verification_address +
                                    " in a browser and answer it there, then run again later "
                                    "(--resume goes on where this run ended)");
    if (!options.quiet) Say(streams.error, SummaryLine(tally));
    return ending.status;
}

}  // namespace

int RunBatch(const std::vector<std::string>& arguments, Pause& pause, const Streams& streams) {
    const ParsedCommandLine command = ParseCommandLine(arguments);
    // Help and the version that did not reach their reader are a failure too.
    if (const Result<void> wrote = WriteAll(streams.output, command.out_text); !wrote)
        return BadInput(streams, "Cannot write standard output. " + wrote.error());
    Say(streams.error, command.err_text);
    if (!command.run) return command.status;

    const Result<PreparedBatch> batch = PrepareBatch(command.options, streams);
    if (!batch) return BadInput(streams, batch.error());
    // SIGINT and SIGTERM are STOP until the last word is said, and a resized terminal gets
    // its progress line again.
    StopRequests stop_requests;
    ResizeNotice resizes;
    return Conclude(RunPrepared(*batch, command.options, pause, streams), command.options, streams);
}

}  // namespace phrasecount::batch
