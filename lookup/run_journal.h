#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "elements.h"
#include "platform/system.h"

// Every run's log lines, kept in a file of their own as they are logged, so that a crash,
// a killed session or a closed window does not take a run's results with it.
namespace phrasecount {

// The folder, or why there is none (a sentence without its full stop).
using RunsFolderChoice = Result<std::string>;

// Where the journals go: $XDG_STATE_HOME/phrasecount/runs, or ~/.local/state/phrasecount/runs
// when XDG_STATE_HOME is unset, empty or not an absolute path (%LOCALAPPDATA% on Windows).
// Either value may be null.
RunsFolderChoice RunsFolderFor(const char* state_home, const char* home);
RunsFolderChoice RunsFolder();

// The runs folder made now (for its owner only), so that a file manager can show it before
// the first run has made it: its path, or the error box's whole message when there is none.
RunsFolderChoice RunsFolderToShow();

// The file name of a run that started at `start`: its local date and time to the
// millisecond; the second try and later ones get "-2", "-3" ... before the extension.
std::string JournalFileName(const LocalTime& start, int attempt);

// The journal of the outermost run; the runs nested in it write to the same file. The file
// is made when the first line comes, so a run that logs nothing leaves none.
class RunJournal {
  public:
    using FolderSource = std::function<RunsFolderChoice()>;
    using Clock = std::function<LocalTime()>;

    explicit RunJournal(FolderSource folder = RunsFolder, Clock clock = LocalTimeNow);

    // A run begins and ends; only the outermost run starts a new file.
    void BeginRun();
    void EndRun();

    // Hands the line and its CR LF to the system. When the journal cannot be written, the
    // first failure of the outermost run is returned, worded for the user; after it the
    // run's lines go nowhere and nothing more is said.
    Result<void> Append(std::string_view line);

    // The file of the outermost run; empty before its first line or when it failed.
    const std::string& Path() const { return path_; }

    // Whether `path` names the file a run in progress writes its lines to, under whatever
    // name (a link, another spelling). Replacing that file would leave the run writing to
    // one that no name reaches, so a save there is refused.
    bool WritesTo(const std::string& path) const;

    // Why a save to such a file is refused, as the error box says it after the file's name.
    static constexpr std::string_view kInUse =
        "It is the journal of the run in progress, which goes on writing to it: save the log "
        "under another name, or there once the run has ended";

    // Begins a run for the life of the object.
    class Run {
      public:
        explicit Run(RunJournal& journal) : journal_(journal) { journal_.BeginRun(); }
        ~Run() { journal_.EndRun(); }
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

      private:
        RunJournal& journal_;
    };

  private:
    Result<void> Open();

    FolderSource folder_source_;
    Clock clock_;
    int depth_ = 0;
    LocalTime start_;
    RunsFolderChoice folder_ = std::string();
    NewFile file_;
    std::string path_;
    bool failed_ = false;
};

// The log pane with the journal behind it: a line goes to the journal, then to the pane.
// A journal failure is said on `report` and told through `tell` (the window's notice: a
// program started from a menu has no terminal), once a run, and never reaches the pane or
// the run. `tell` gets the message without the program's name.
class JournaledLog final : public LogSink {
  public:
    using Tell = std::function<void(std::string_view)>;
    JournaledLog(LogSink& pane, RunJournal& journal, std::ostream& report, Tell tell = {})
        : pane_(pane), journal_(journal), report_(report), tell_(std::move(tell)) {}
    void AppendLine(std::string_view line) override;

  private:
    LogSink& pane_;
    RunJournal& journal_;
    std::ostream& report_;
    Tell tell_;
};

}  // namespace phrasecount
