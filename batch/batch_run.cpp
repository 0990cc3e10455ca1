#include "batch_run.h"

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
#include "platform/console.h"
#include "platform/output_file.h"
#include "platform/process.h"
#include "platform/stop_requests.h"
#include "platform/system.h"
#include "progress.h"
#include "record_file.h"
#include "records.h"
#include "resume.h"

namespace phrasecount::batch {
namespace {

void Say(int fd, std::string_view text) { WriteAll(fd, text); }

int BadInput(const Streams& streams, std::string_view message) {
    Say(streams.error, ErrorBoxText(message) + "\n");
    return ExitBadUsage;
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
        if (taken_ == 0 && StopRequests::Received() != 0) {
            taken_ = StopRequests::Received();
            RequestStop();
        }
    }
    int taken() const { return taken_; }

  private:
    int taken_ = 0;
};

// The log pane's lines, or the records of the other formats, and the progress line.
class Recorder final : public LogSink, public RunObserver {
  public:
    Recorder(Format format, RecordFile& file, Progress& progress, std::size_t first,
             bool shares_terminal)
        : format_(format),
          file_(file),
          progress_(progress),
          first_(first),
          shares_terminal_(shares_terminal) {}

    void AppendLine(std::string_view line) override {
        if (format_ != Format::Log) return;
        std::string record(line);
        record += "\r\n";
        Keep(record);
    }

    void PhraseDone(const PhraseOutcome& outcome) override {
        const long long number = static_cast<long long>(first_) + outcome.index + 1;
        if (!outcome.ok) ++failures_;
        done_ = number;
        if (format_ != Format::Log)
            Keep(FormatRecord(
                format_, {number, outcome.phrase, outcome.fragment, outcome.ok, outcome.failure}));
        progress_.PhraseDone(number, failures_);
    }

    long long done() const { return done_; }
    int failures() const { return failures_; }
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
    long long done_ = 0;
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
    const SearchHostSetting host = options.host ? ParseSearchHost(*options.host) : SearchHost();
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
    if (keep_bytes <= 0 && !file.Write(FileHeader(options.format)))
        return BadInput(streams, file.error());

    StopRequests stop_requests;
    const long long total = static_cast<long long>(phrases_of_file.size());
    Progress progress(streams.error, !options.quiet && IsConsole(streams.error),
                      static_cast<long long>(recorded.records), total);
    PhraseList phrases(phrases_of_file, recorded.records);
    ResultPane result;
    NoPhraseBox phrase_box;
    Fetcher fetcher;
    SignalEvents events;
    Recorder recorder(options.format, file, progress, recorded.records,
                      options.output.empty() && IsConsole(streams.output));

    // Every phrase allocates and frees a few buffers the size of its page (the body, the
    // pane text and its copy).
    KeepFreedMemory();
    RunLookup({.phrases = phrases,
               .result = result,
               .log = recorder,
               .phrase_box = phrase_box,
               .fetch = fetcher,
               .events = events,
               .pause = pause,
               .search_host = host.host,
               .observer = &recorder});
    progress.Finish();

    if (recorder.write_failed()) return BadInput(streams, file.error());
    const bool list_done = recorded.records == phrases_of_file.size() || recorder.done() == total;
    if (list_done) return recorder.failures() >= kFailureLimit ? ExitFailureLimit : ExitListDone;
    if (events.taken() != 0) return ExitSignalBase + events.taken();
    return ExitFailureLimit;
}

}  // namespace phrasecount::batch
