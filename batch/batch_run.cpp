#include "batch_run.h"

#include <algorithm>
#include <limits>
#include <new>
#include <optional>
#include <utility>

#include "exit_status.h"
#include "list_bytes.h"
#include "lookup/count_fragment.h"
#include "lookup/error_text.h"
#include "lookup/lookup_run.h"
#include "lookup/pane_text.h"
#include "lookup/phrase_file.h"
#include "lookup/search_host.h"
#include "net/http_client.h"
#include "options.h"
#include "page_count.h"
#include "platform/output_file.h"
#include "platform/process.h"
#include "platform/stop_requests.h"
#include "platform/system.h"
#include "platform/terminal.h"
#include "progress.h"
#include "record_file.h"
#include "records.h"
#include "resume.h"
#include "run_summary.h"
#include "terminal_text.h"
#include "verification.h"

namespace phrasecount::batch {
namespace {

// Whether all of the text was written.
bool Say(int fd, std::string_view text) { return !WriteAll(fd, text); }

// Every message starts with the program's name, as those of grep and curl do.
void Complain(int fd, std::string_view message) { Say(fd, ProgramMessage(kProgramName, message)); }

int BadInput(const Streams& streams, std::string_view message) {
    Complain(streams.error, message);
    return ExitBadUsage;
}

// Whether the output file is the phrase list itself, under whatever name: writing the
// records would overwrite the list.
bool OutputIsTheList(const Options& options, int input) {
    if (options.output.empty()) return false;
    const std::optional<FileIdentity> output = IdentityOfFile(options.output);
    if (!output) return false;
    return output == (options.phrase_file == "-" ? IdentityOfDescriptor(input)
                                                 : IdentityOfFile(options.phrase_file));
}

// The phrases from `first` on: a resumed run goes through the rest of the list.
class PhraseList final : public PhraseSource {
  public:
    PhraseList(const PhraseIndex& phrases, std::size_t first) : phrases_(phrases), first_(first) {}
    int Count() const override { return static_cast<int>(phrases_.size() - first_); }
    std::string Item(int index) const override {
        return std::string(phrases_[first_ + static_cast<std::size_t>(index)]);
    }

  private:
    const PhraseIndex& phrases_;
    std::size_t first_;
};

// The result pane without a screen: the same pane rules, the same initial text. It keeps
// the page as it came and makes the pane's text of it only when asked for the whole of it:
// the log's cut needs no more than the stretch it cuts, and making the text of a 100 KB page
// took half of a phrase's time.
class ResultPane final : public TextPane {
  public:
    bool ShowPage(std::string_view page) override {
        page_.assign(page);
        text_.reset();
        return true;
    }
    std::string GetText() const override { return text(); }
    std::string GetCountFragment() const override { return PaneCountFragment(page_); }
    const std::string& text() const {
        if (!text_) text_ = PaneText(page_);
        return *text_;
    }

  private:
    std::string page_{kResultPaneInitialText};
    mutable std::optional<std::string> text_;
};

class NoPhraseBox final : public PhraseDisplay {
  public:
    void ShowPhrase(std::string_view) override {}
};

// Verification pages in a row that end the run: the service will not answer the next
// phrase either, and asking again and again is what it guards against.
constexpr int kBlockedInARow = 3;

// The window's HTTP client settings are the client's defaults. The service's verification
// page, or a redirect to it, fails the fetch and is told apart; the request stays as it was.
// Unlike the window's STOP, a stop signal ends the fetch in flight, and no other starts: the
// phrase it cut short is not recorded (a resumed run does it again), and the run ends at once.
class Fetcher final : public PageFetcher {
  public:
    Fetcher() {
        client_.SetStopCheck([] { return StopRequests::Received() != 0; });
    }

    FetchResult Get(const std::string& address) override {
        net::HttpResult answer = client_.Get(address);
        if (answer.stopped) {
            stopped_ = true;
            RequestStop();
            return {false, {}, std::move(answer.error)};
        }
        blocked_ = false;
        if (answer.ok && IsVerificationPage(answer.body)) {
            Block(address);
            return {false,
                    {},
                    "the service asks for verification (" + std::string(kVerificationTitle) + ")"};
        }
        if (!answer.ok && !answer.location.empty() && LeadsToVerification(answer.location)) {
            Block(answer.location);
            return {false,
                    {},
                    "the server answered " + std::to_string(answer.status) +
                        ", to a verification page: " + answer.location};
        }
        return {answer.ok, std::move(answer.body), std::move(answer.error)};
    }

    // Whether the last fetch met a verification page, and where a person can answer it.
    bool blocked() const { return blocked_; }
    const std::string& verification_address() const { return verification_address_; }
    bool stopped() const { return stopped_; }

  private:
    void Block(const std::string& address) {
        blocked_ = true;
        verification_address_ = address;
    }

    net::HttpClient client_;
    bool blocked_ = false;
    std::string verification_address_;
    bool stopped_ = false;
};

// The run's event step: where a stop signal becomes STOP, as a click would.
class SignalEvents final : public EventPump {
  public:
    void ProcessMessages() override {
        if (taken_ == 0 && StopRequests::Received() != 0) {
            taken_ = StopRequests::Received();
            RequestStop();
        }
    }
    int taken() const { return taken_; }

  private:
    int taken_ = 0;
};

// The pause after each phrase, taken in slices while a progress line is shown, so that a
// resized terminal gets the line again at its new width at once rather than a phrase later.
class ProgressPause final : public Pause {
  public:
    ProgressPause(Pause& pause, Progress& progress, bool shown)
        : pause_(pause), progress_(progress), shown_(shown) {}
    void Sleep(int milliseconds) override {
        if (!shown_) return pause_.Sleep(milliseconds);
        for (int left = milliseconds; left > 0; left -= kSlice) {
            pause_.Sleep(std::min(left, kSlice));
            if (ResizeNotice::Take()) progress_.Redraw();
        }
    }

  private:
    static constexpr int kSlice = 50;
    Pause& pause_;
    Progress& progress_;
    bool shown_;
};

// The log pane's lines, or the records of the other formats, and the progress line.
class Recorder final : public LogSink, public RunObserver {
  public:
    // `terminal_codeset`: the records go to a terminal of that character set (the log
    // format is then shown in it); empty: they go to a file or a pipe, byte for byte.
    // `reasons`: where to say why a phrase failed; -1: nowhere.
    Recorder(Format format, RecordFile& file, RecordFile* marks, Progress& progress,
             std::size_t first, bool shares_terminal, std::string terminal_codeset, int reasons,
             const ResultPane& result, const Fetcher& fetcher)
        : format_(format),
          file_(file),
          marks_(marks),
          progress_(progress),
          first_(first),
          shares_terminal_(shares_terminal),
          terminal_codeset_(std::move(terminal_codeset)),
          reasons_(reasons),
          result_(result),
          fetcher_(fetcher) {}

    // One line per phrase, and its mark once the line is kept.
    void AppendLine(std::string_view line) override {
        if (format_ != Format::Log || fetcher_.stopped()) return;
        std::string record(line);
        record += "\r\n";
        const long long number = static_cast<long long>(first_) + ++logged_;
        if (!terminal_codeset_.empty()) {
            Keep(file_, TerminalText(record, terminal_codeset_));
            return;
        }
        if (!Keep(file_, record) || marks_ == nullptr) return;
        const long long end = file_.Position();
        if (end >= 0) Keep(*marks_, RecordMark(number, static_cast<std::uint64_t>(end), record));
    }

    void PhraseDone(const PhraseOutcome& outcome) override {
        if (fetcher_.stopped()) return;
        const long long number = static_cast<long long>(first_) + outcome.index + 1;
        if (outcome.ok)
            ++looked_up_;
        else
            ++failures_;
        done_ = number;
        const bool blocked = !outcome.ok && fetcher_.blocked();
        if (blocked) ++blocked_;
        blocked_in_a_row_ = blocked ? blocked_in_a_row_ + 1 : 0;
        if (format_ != Format::Log)
            Keep(file_,
                 FormatRecord(format_, {number, outcome.phrase, outcome.fragment, outcome.ok,
                                        outcome.failure, blocked,
                                        outcome.ok ? PageCount(result_.text()) : std::nullopt}));
        if (!outcome.ok && reasons_ >= 0) {
            progress_.Clear();
            Complain(reasons_, "phrase " + std::to_string(number) + " " +
                                   TerminalText(QuotedCut(outcome.phrase), LocaleCodeset()) + ": " +
                                   std::string(outcome.failure));
        }
        progress_.PhraseDone(number, failures_);
        if (blocked_in_a_row_ == kBlockedInARow) {
            asked_to_verify_ = true;
            RequestStop();
        }
    }

    long long done() const { return done_; }
    int failures() const { return failures_; }
    // Why nothing more was kept; empty while everything was.
    const std::string& write_error() const { return write_error_; }
    bool asked_to_verify() const { return asked_to_verify_; }
    long long looked_up() const { return looked_up_; }
    long long blocked() const { return blocked_; }

  private:
    bool Keep(RecordFile& file, std::string_view bytes) {
        if (shares_terminal_) progress_.Clear();
        if (!write_error_.empty()) return false;
        if (file.Write(bytes)) return true;
        // Nothing more can be kept: STOP, which the run takes right after this phrase.
        write_error_ = file.error();
        RequestStop();
        return false;
    }

    Format format_;
    RecordFile& file_;
    RecordFile* marks_;  // the log format's marks file, when the records go to a file
    Progress& progress_;
    std::size_t first_;
    bool shares_terminal_;  // the records go to the terminal that shows the progress line
    std::string terminal_codeset_;
    int reasons_;
    const ResultPane& result_;
    const Fetcher& fetcher_;
    long long done_ = 0;
    long long logged_ = 0;
    long long looked_up_ = 0;
    long long blocked_ = 0;
    int failures_ = 0;
    std::string write_error_;
    int blocked_in_a_row_ = 0;
    bool asked_to_verify_ = false;  // the run ended at kBlockedInARow verification pages
};

}  // namespace

int RunBatch(const std::vector<std::string>& arguments, Pause& pause, const Streams& streams) {
    const ParsedCommandLine command = ParseCommandLine(arguments);
    // Help and the version that did not reach their reader are a failure too.
    if (const SystemFailure failure = WriteAll(streams.output, command.out_text))
        return BadInput(streams, "Cannot write standard output. " + *failure);
    Say(streams.error, command.err_text);
    if (!command.run) return command.status;
    const Options& options = command.options;

    // The host first, as the window refuses a bad one before anything else.
    const SearchHostSetting host =
        options.host ? ParseSearchHost(*options.host, "--host") : SearchHost();
    if (!host.ok()) return BadInput(streams, host.error);

    // The phrases stay in the file's text: a list of a million costs its bytes and an
    // offset each, not a string each.
    const PhraseFileText text = options.phrase_file == "-" ? ReadPhraseInput(streams.input)
                                                           : ReadPhraseFile(options.phrase_file);
    if (!text.error.empty()) return BadInput(streams, text.error);
    const std::string list_name = options.phrase_file == "-"
                                      ? "standard input"
                                      : "file \"" + FullPath(options.phrase_file) + "\"";
    if (const std::string nul = NulByteRefusal(text.bytes, list_name); !nul.empty())
        return BadInput(streams, nul);
    if (OutputIsTheList(options, streams.input))
        return BadInput(streams, "The output file \"" + FullPath(options.output) +
                                     "\" is the phrase list (" + list_name +
                                     "): the records would overwrite it");
    PhraseIndex phrases_of_file;
    try {
        phrases_of_file = PhraseIndex(text.bytes);
    } catch (const std::bad_alloc&) {
        return BadInput(streams, TooLargeToLoad(text.source));
    }

    // The log format's marks file beside the output, which alone proves where its records end.
    // A terminal or a pipe named by -o keeps nothing to resume from, so it gets no marks.
    const bool marked =
        options.format == Format::Log && !options.output.empty() && !NamesADevice(options.output);
    const std::string marks_path = marked ? MarksPath(options.output) : std::string();
    Recorded recorded;
    long long keep_bytes = -1;  // a new file
    long long keep_mark_bytes = -1;
    if (options.resume) {
        const FileRead earlier =
            ReadSharedFile(options.output, std::numeric_limits<std::size_t>::max());
        if (earlier.failure == FileFailure::None) {
            const FileRead marks =
                marked ? ReadSharedFile(marks_path, std::numeric_limits<std::size_t>::max())
                       : FileRead{};
            recorded = ReadRecorded(options.format, earlier.bytes, phrases_of_file,
                                    marks.failure == FileFailure::None ? marks.bytes : "");
            if (!recorded.error.empty())
                return BadInput(streams, "Cannot resume from file \"" + FullPath(options.output) +
                                             "\". " + recorded.error);
            keep_bytes = static_cast<long long>(recorded.keep_bytes);
            keep_mark_bytes = static_cast<long long>(recorded.keep_mark_bytes);
            if (marked && recorded.records == 0 && !earlier.bytes.empty())
                Say(streams.error, "phrasecount-batch: \"" + FullPath(marks_path) +
                                       "\" proves no record of \"" + FullPath(options.output) +
                                       "\" whole; the run starts again from the first phrase\n");
        } else if (PathExists(options.output)) {
            return BadInput(
                streams, "Cannot resume from file \"" + FullPath(options.output) + "\". " +
                             (earlier.reason.empty() ? "It is too large to load" : earlier.reason));
        }
    }

    // Records in UTF-8 (Tsv, Jsonl) are shown as such on a Windows console.
    RecordFile file(streams.output, options.format == Format::Log ? TextCode::Gbk : TextCode::Utf8);
    if (!options.output.empty()) {
        const std::string error = RecordFile::Open(options.output, keep_bytes, file);
        if (!error.empty()) return BadInput(streams, error);
    }
    RecordFile marks(-1);
    if (marked) {
        const std::string error = RecordFile::Open(marks_path, keep_mark_bytes, marks);
        if (!error.empty()) return BadInput(streams, error);
    }
    if (keep_bytes <= 0 && !file.Write(FileHeader(options.format)))
        return BadInput(streams, file.error());

    StopRequests stop_requests;
    ResizeNotice resizes;
    const long long total = static_cast<long long>(phrases_of_file.size());
    const bool progress_shown = !options.quiet && IsTerminal(streams.error);
    Progress progress(streams.error, progress_shown, static_cast<long long>(recorded.records),
                      total);
    ProgressPause progress_pause(pause, progress, progress_shown);
    PhraseList phrases(phrases_of_file, recorded.records);
    ResultPane result;
    NoPhraseBox phrase_box;
    Fetcher fetcher;
    SignalEvents events;
    const int records_fd = file.descriptor();
    Recorder recorder(options.format, file, marked ? &marks : nullptr, progress, recorded.records,
                      SameTerminal(records_fd, streams.error),
                      IsTerminal(records_fd) ? LocaleCodeset() : std::string(),
                      options.quiet ? -1 : streams.error, result, fetcher);

    // Every phrase allocates and frees a few buffers the size of its page (the body, the
    // pane text and its copy).
    KeepFreedMemory();
    RunLookup({.phrases = phrases,
               .result = result,
               .log = recorder,
               .phrase_box = phrase_box,
               .fetch = fetcher,
               .events = events,
               .pause = progress_pause,
               .search_host = host.host,
               .observer = &recorder});
    progress.Finish();

    if (!recorder.write_error().empty()) return BadInput(streams, recorder.write_error());
    const bool list_done = recorded.records == phrases_of_file.size() || recorder.done() == total;
    RunTally tally{.done = list_done ? total
                                     : std::max<long long>(recorder.done(), static_cast<long long>(
                                                                                recorded.records)),
                   .total = total,
                   .looked_up = recorder.looked_up(),
                   .failed = recorder.failures() - recorder.blocked(),
                   .blocked = recorder.blocked(),
                   .resumable = !options.output.empty()};
    int status = ExitListDone;
    if (recorder.failures() >= kFailureLimit) {
        tally.end = RunTally::End::FailureLimit;
        status = ExitFailureLimit;
    } else if (!list_done && recorder.asked_to_verify()) {
        tally.end = RunTally::End::Verification;
        status = ExitVerification;
        Complain(streams.error, "the search service is asking for verification (" +
                                    std::to_string(kBlockedInARow) +
                                    " verification pages in a row), so the run ends here. Open " +
                                    fetcher.verification_address() +
                                    " in a browser and answer it there, then run again later "
                                    "(--resume goes on where this run ended)");
    } else if (!list_done) {
        const int signal = events.taken() != 0 ? events.taken()
                           : fetcher.stopped() ? StopRequests::Received()
                                               : 0;
        tally.end = signal != 0 ? RunTally::End::Stopped : RunTally::End::FailureLimit;
        status = signal != 0 ? ExitSignalBase + signal : ExitFailureLimit;
    } else if (recorder.failures() > 0) {
        status = ExitSomeFailed;
    }
    if (!options.quiet) Say(streams.error, SummaryLine(tally));
    return status;
}

}  // namespace phrasecount::batch
