#include "batch_run.h"

#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>
#include <utility>

#include "exit_status.h"
#include "lookup/error_text.h"
#include "lookup/lookup_run.h"
#include "lookup/pane_text.h"
#include "lookup/phrase_file.h"
#include "lookup/search_host.h"
#include "net/http_client.h"
#include "options.h"
#include "platform/system.h"
#include "platform/terminal.h"
#include "progress.h"
#include "record_file.h"
#include "records.h"
#include "resume.h"
#include "run_summary.h"
#include "stop_signals.h"
#include "terminal_text.h"

namespace phrasecount::batch {
namespace {

void Say(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t wrote = ::write(fd, text.data(), text.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(wrote));
    }
}

// Every message starts with the program's name, as those of grep and curl do.
void Complain(int fd, std::string_view message) {
    Say(fd, std::string(kProgramName) + ": " + ErrorBoxText(message) + "\n");
}

int BadInput(const Streams& streams, std::string_view message) {
    Complain(streams.error, message);
    return ExitBadUsage;
}

// Every phrase allocates and frees a few buffers the size of its page (the body, the pane
// text and its copy). By default glibc gives each back to the system when it is freed and
// faults it in again for the next phrase, which cost two thirds of the CPU per phrase on
// 100 KB pages. Kept: up to 32 MB of freed memory, and buffers below 4 MB on the heap.
void KeepPageBuffers() {
#ifdef __GLIBC__
    ::mallopt(M_MMAP_THRESHOLD, 4 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 32 << 20);
    ::mallopt(M_TOP_PAD, 1 << 20);
#endif
}

// The phrases from `first` on: a resumed run goes through the rest of the list.
class PhraseList final : public PhraseSource {
  public:
    PhraseList(const std::vector<std::string_view>& phrases, std::size_t first)
        : phrases_(phrases), first_(first) {}
    int Count() const override { return static_cast<int>(phrases_.size() - first_); }
    std::string Item(int index) const override {
        return std::string(phrases_[first_ + static_cast<std::size_t>(index)]);
    }

  private:
    const std::vector<std::string_view>& phrases_;
    std::size_t first_;
};

// The result pane without a screen: the same pane rules, the same initial text.
class ResultPane final : public TextPane {
  public:
    bool ShowPage(std::string_view page) override {
        text_ = PaneText(page);
        return true;
    }
    std::string GetText() const override { return text_; }

  private:
    std::string text_ = "Result\r\n";
};

class NoPhraseBox final : public PhraseDisplay {
  public:
    void ShowPhrase(std::string_view) override {}
};

// The window's HTTP client settings are the client's defaults.
class Fetcher final : public PageFetcher {
  public:
    FetchResult Get(const std::string& address) override {
        net::HttpResult answer = client_.Get(address);
        return {answer.ok, std::move(answer.body), std::move(answer.error)};
    }

  private:
    net::HttpClient client_;
};

// The run's event step: where a stop signal becomes STOP, as a click would.
class SignalEvents final : public EventPump {
  public:
    void ProcessMessages() override {
        if (taken_ == 0 && StopSignals::Received() != 0) {
            taken_ = StopSignals::Received();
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
    Recorder(Format format, RecordFile& file, Progress& progress, std::size_t first,
             bool shares_terminal, std::string terminal_codeset, int reasons)
        : format_(format),
          file_(file),
          progress_(progress),
          first_(first),
          shares_terminal_(shares_terminal),
          terminal_codeset_(std::move(terminal_codeset)),
          reasons_(reasons) {}

    void AppendLine(std::string_view line) override {
        if (format_ != Format::Log) return;
        std::string record(line);
        record += "\r\n";
        Keep(terminal_codeset_.empty() ? record : TerminalText(record, terminal_codeset_));
    }

    void PhraseDone(const PhraseOutcome& outcome) override {
        const long long number = static_cast<long long>(first_) + outcome.index + 1;
        if (outcome.ok)
            ++looked_up_;
        else
            ++failures_;
        done_ = number;
        if (format_ != Format::Log)
            Keep(FormatRecord(
                format_, {number, outcome.phrase, outcome.fragment, outcome.ok, outcome.failure}));
        if (!outcome.ok && reasons_ >= 0) {
            progress_.Clear();
            Complain(reasons_, "phrase " + std::to_string(number) + " \"" +
                                   TerminalText(outcome.phrase, LocaleCodeset()) +
                                   "\": " + std::string(outcome.failure));
        }
        progress_.PhraseDone(number, failures_);
    }

    long long done() const { return done_; }
    int failures() const { return failures_; }
    long long looked_up() const { return looked_up_; }
    bool write_failed() const { return write_failed_; }

  private:
    void Keep(std::string_view record) {
        if (shares_terminal_) progress_.Clear();
        if (write_failed_ || file_.Write(record)) return;
        // Nothing more can be kept: STOP, which the run takes right after this phrase.
        write_failed_ = true;
        RequestStop();
    }

    Format format_;
    RecordFile& file_;
    Progress& progress_;
    std::size_t first_;
    bool shares_terminal_;  // the records go to the terminal that shows the progress line
    std::string terminal_codeset_;
    int reasons_;
    long long done_ = 0;
    long long looked_up_ = 0;
    int failures_ = 0;
    bool write_failed_ = false;
};

}  // namespace

int RunBatch(const std::vector<std::string>& arguments, Pause& pause, const Streams& streams) {
    const ParsedCommandLine command = ParseCommandLine(arguments);
    Say(streams.output, command.out_text);
    Say(streams.error, command.err_text);
    if (!command.run) return command.status;
    const Options& options = command.options;

    // The host first, as the window refuses a bad one before anything else.
    const SearchHostSetting host =
        options.host ? ParseSearchHost(*options.host, "--host") : SearchHost();
    if (!host.ok()) return BadInput(streams, host.error);

    // The phrases stay views into the file's text: a list of a million costs its bytes and
    // a view each, not a string each.
    const PhraseFileText text = options.phrase_file == "-" ? ReadPhraseInput(streams.input)
                                                           : ReadPhraseFile(options.phrase_file);
    if (!text.error.empty()) return BadInput(streams, text.error);
    const std::vector<std::string_view> phrases_of_file = PhraseViews(text.bytes);

    Recorded recorded;
    long long keep_bytes = -1;  // a new file
    if (options.resume) {
        const FileRead earlier =
            ReadSharedFile(options.output, std::numeric_limits<std::size_t>::max());
        if (earlier.failure == FileFailure::None) {
            recorded = ReadRecorded(options.format, earlier.bytes, phrases_of_file);
            if (!recorded.error.empty())
                return BadInput(streams, "Cannot resume from file \"" + FullPath(options.output) +
                                             "\". " + recorded.error);
            keep_bytes = static_cast<long long>(recorded.keep_bytes);
        } else if (::access(options.output.c_str(), F_OK) == 0) {
            return BadInput(
                streams, "Cannot resume from file \"" + FullPath(options.output) + "\". " +
                             (earlier.reason.empty() ? "It is too large to load" : earlier.reason));
        }
    }

    RecordFile file(streams.output);
    if (!options.output.empty()) {
        const std::string error = RecordFile::Open(options.output, keep_bytes, file);
        if (!error.empty()) return BadInput(streams, error);
    }
    if (keep_bytes <= 0 && !file.Write(FileHeader(options.format)))
        return BadInput(streams, file.error());

    StopSignals signals;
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
    Recorder recorder(options.format, file, progress, recorded.records,
                      SameTerminal(records_fd, streams.error),
                      IsTerminal(records_fd) ? LocaleCodeset() : std::string(),
                      options.quiet ? -1 : streams.error);

    KeepPageBuffers();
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

    if (recorder.write_failed()) return BadInput(streams, file.error());
    const bool list_done = recorded.records == phrases_of_file.size() || recorder.done() == total;
    RunTally tally{.done = list_done ? total
                                     : std::max<long long>(recorder.done(), static_cast<long long>(
                                                                                recorded.records)),
                   .total = total,
                   .looked_up = recorder.looked_up(),
                   .failed = recorder.failures(),
                   .resumable = !options.output.empty()};
    int status = ExitListDone;
    if (recorder.failures() >= kFailureLimit) {
        tally.end = RunTally::End::FailureLimit;
        status = ExitFailureLimit;
    } else if (!list_done) {
        tally.end = events.taken() != 0 ? RunTally::End::Stopped : RunTally::End::FailureLimit;
        status = events.taken() != 0 ? ExitSignalBase + events.taken() : ExitFailureLimit;
    } else if (recorder.failures() > 0) {
        status = ExitSomeFailed;
    }
    if (!options.quiet) Say(streams.error, SummaryLine(tally));
    return status;
}

}  // namespace phrasecount::batch
