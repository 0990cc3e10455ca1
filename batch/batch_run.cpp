#include "batch_run.h"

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
#include "record_merge.h"
#include "recording.h"
#include "run_elements.h"
#include "run_summary.h"
#include "say.h"
#include "stop_flag.h"

namespace phrasecount::batch {
namespace {

int BadInput(const Streams& streams, std::string_view message) {
    Complain(streams.error, message);
    return ExitBadUsage;
}

// The word as a POSIX shell takes it: in single quotes unless it needs none.
std::string ShellWord(const std::string& word) {
    const bool plain = !word.empty() && word.find_first_not_of(
                                            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                            "0123456789_./:=@%+,-") == std::string::npos;
    if (plain) return word;
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The command that looks up again the phrases of this run's output without a count.
std::string RetryCommand(const Options& options) {
    std::string command = std::string(kProgramName) + " --retry";
    if (options.format != Format::Log)
        command += " -f " + std::string(records::FormatName(options.format));
    if (options.host) command += " --host " + ShellWord(*options.host);
    return command + " -o " + ShellWord(options.output) + " " + ShellWord(options.phrase_file);
}

// What a run leaves for its last words.
struct RunReport {
    Result<void> kept;  // why records stopped being kept, when a write failed
    RunSummary summary;
};

// Runs the lookups of the batch over its records. The stop requests are taken meanwhile.
RunReport RunPrepared(const PreparedBatch& batch, const Options& options, Pause& pause,
                      const Streams& streams) {
    const long long total = static_cast<long long>(batch.phrases.size());
    const long long recorded = static_cast<long long>(batch.recorded);
    const bool progress_shown = !options.quiet && IsTerminal(streams.error);
    Progress progress(streams.error, progress_shown,
                      total - static_cast<long long>(batch.todo.size()), total);
    ProgressPause progress_pause(pause, progress, progress_shown);
    PhraseList phrases(batch.phrases, batch.todo);
    ResultPane result;
    NoPhraseBox phrase_box;
    VerificationWatch verification;
    SignalledFetch fetch(verification);
    SignalEvents events;

    RecordFile& records = *batch.records;
    const int records_fd = records.descriptor();
    RecordKeeper keeper(progress, SameTerminal(records_fd, streams.error));
    RecordWriter writer(options.format, keeper, records, batch.marks.get(),
                        IsTerminal(records_fd) ? LocaleCodeset() : std::string());
    if (batch.sheet) writer.WriteRowsTo(*batch.sheet);
    PhraseRecorder recorder({batch.todo, batch.retried, total, batch.host}, result, fetch,
                            verification, writer, progress, options.quiet ? -1 : streams.error);
    NoLog no_log;

    // Every phrase allocates and frees a few buffers the size of its page (the body, the
    // pane's copy of it).
    KeepFreedMemory();
    RunLookup({.phrases = phrases,
               .result = result,
               .log = no_log,
               .phrase_box = phrase_box,
               .fetch = fetch,
               .events = events,
               .pause = progress_pause,
               .stop_requested = StopRequested,
               .search_host = batch.host,
               .observer = &recorder});
    progress.Finish();
    // The workbook as the run left it, at its end as at a stop.
    Result<void> kept = keeper.kept();
    if (Result<void> written = writer.FinishSheet(); !written && kept)
        kept = Fail("Cannot write file \"" + FullPath(options.output) + "\". " + written.error());

    RunSummary run = recorder.summary();
    run.list_done = recorder.all_done();
    run.asked_to_verify = recorder.asked_to_verify();
    run.signal = events.taken() != 0 ? events.taken()
                 : fetch.stopped()   ? StopRequests::Received()
                                     : 0;
    run.verification_address = verification.address();
    // A phrase looked up again had its record: it fills a hole or stays one.
    const long long this_run = run.counted + run.no_count + run.failures();
    run.done = recorded + this_run - recorder.retried_done();
    run.earlier = run.done - this_run;
    run.total = total;
    run.holes = static_cast<long long>(batch.holes) - recorder.retried_done() + run.no_count +
                run.failures();
    // A workbook is written whole and read by no part of the program: no --resume, no --retry.
    run.resumable = !options.output.empty() && !batch.sheet;
    if (!batch.sheet) run.retry_command = RetryCommand(options);
    return {.kept = kept, .summary = std::move(run)};
}

// The run's last words on standard error, and its exit status.
int Conclude(const RunReport& report, const Options& options, const Streams& streams) {
    if (!report.kept) return BadInput(streams, report.kept.error());
    const RunSummary& run = report.summary;
    if (EndOf(run) == RunSummary::End::Verification)
        Complain(streams.error, "the search service is asking for verification (" +
                                    std::to_string(kBlockedInARow) +
                                    " verification pages in a row), so the run ends here. Open " +
                                    run.verification_address +
                                    " in a browser and answer it there, then run again later "
                                    "(--resume goes on where this run ended)");
    if (!options.quiet) Say(streams.error, SummaryLine(run));
    return ExitStatusOf(run);
}

}  // namespace

int RunBatch(const std::vector<std::string>& arguments, Pause& pause, const Streams& streams) {
    const ParsedCommandLine command = ParseCommandLine(arguments);
    // Help and the version that did not reach their reader are a failure too.
    if (const Result<void> wrote = WriteAll(streams.output, command.out_text); !wrote)
        return BadInput(streams, "Cannot write standard output. " + wrote.error());
    Say(streams.error, command.err_text);
    if (!command.run) return command.status;

    Result<PreparedBatch> batch = PrepareBatch(command.options, streams);
    if (!batch) return BadInput(streams, batch.error());
    // SIGINT and SIGTERM are STOP until the last word is said, and a resized terminal gets
    // its progress line again.
    StopRequests stop_requests;
    ResizeNotice resizes;
    RunReport report = RunPrepared(*batch, command.options, pause, streams);
    // Closed first: the merged file takes their place.
    batch->records.reset();
    batch->marks.reset();
    if (report.kept && batch->merge)
        report.kept = MergeRecords(command.options.format, command.options.output, batch->phrases,
                                   batch->locks);
    return Conclude(report, command.options, streams);
}

}  // namespace phrasecount::batch
