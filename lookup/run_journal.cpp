#include "run_journal.h"

#include <cstdio>
#include <exception>
#include <optional>

#include "platform/paths.h"

namespace phrasecount {
namespace {

// What begins each message for standard error; a box has the program's name as its caption.
constexpr std::string_view kProgramPrefix = "phrasecount: ";

// Enough names for every run that can start within one millisecond.
constexpr int kNameAttempts = 100;

Failure<std::string> CannotWrite(const std::string& path, const std::string& reason) {
    return Fail("phrasecount: cannot write the run's journal \"" + path + "\": " + reason +
                "; the run goes on without it");
}

RunsFolderChoice RunsFolderIn(const std::optional<std::string>& state) {
    if (!state) return Fail("Neither XDG_STATE_HOME nor HOME is an absolute path");
    return JoinedPath(JoinedPath(*state, "phrasecount"), "runs");
}

}  // namespace

RunsFolderChoice RunsFolderFor(const char* state_home, const char* home) {
    return RunsFolderIn(StateFolderFor(state_home, home));
}

RunsFolderChoice RunsFolder() { return RunsFolderIn(StateFolder()); }

RunsFolderChoice RunsFolderToShow() {
    RunsFolderChoice folder = RunsFolder();
    if (!folder) return Fail("Cannot open the runs folder. " + folder.error());
    if (const Result<void> made = MakePrivateFolders(*folder); !made) {
        return Fail("Cannot open folder \"" + *folder + "\". " + made.error());
    }
    return folder;
}

std::string JournalFileName(const LocalTime& t, int attempt) {
    char name[96];
    std::snprintf(name, sizeof name, "%04d-%02d-%02d_%02d-%02d-%02d.%03d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.millisecond);
    std::string result = name;
    if (attempt > 1) result += "-" + std::to_string(attempt);
    return result + ".txt";
}

RunJournal::RunJournal(FolderSource folder, Clock clock)
    : folder_source_(std::move(folder)), clock_(std::move(clock)) {}

void RunJournal::BeginRun() {
    if (depth_++ > 0) return;
    file_.Close();
    path_.clear();
    failed_ = false;
    start_ = clock_();
    folder_ = folder_source_();
}

void RunJournal::EndRun() {
    if (depth_ > 0 && --depth_ == 0) file_.Close();
}

bool RunJournal::WritesTo(const std::string& path) const {
    if (depth_ == 0 || path_.empty() || failed_) return false;
    const std::optional<FileIdentity> journal = IdentityOfFile(path_);
    return journal && journal == IdentityOfFile(path);
}

Result<void> RunJournal::Open() {
    if (!folder_) {
        return Fail("phrasecount: the run's journal has no folder: " + folder_.error() +
                    "; the run goes on without it");
    }
    const std::string& folder = *folder_;
    if (const Result<void> made = MakePrivateFolders(folder); !made)
        return CannotWrite(folder, made.error());
    for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
        const std::string path = JoinedPath(folder, JournalFileName(start_, attempt));
        const Result<NewFile::Outcome> created = file_.Create(path);
        if (!created) return CannotWrite(path, created.error());
        if (*created == NewFile::Outcome::Created) {
            path_ = path;
            return {};
        }
    }
    return CannotWrite(JoinedPath(folder, JournalFileName(start_, 1)),
                       "every name for this start time is taken");
}

Result<void> RunJournal::Append(std::string_view line) {
    if (failed_ || depth_ == 0) return {};
    Result<void> appended;
    try {
        if (!file_.IsOpen()) appended = Open();
        if (appended) {
            std::string bytes(line);
            bytes += "\r\n";
            // One write for the whole line, so a killed program leaves whole lines.
            if (const Result<void> wrote = file_.Write(bytes); !wrote)
                appended = CannotWrite(path_, wrote.error());
        }
    } catch (const std::exception& e) {
        appended = CannotWrite(path_, e.what());
    }
    if (!appended) {
        failed_ = true;
        file_.Close();
    }
    return appended;
}

void JournaledLog::AppendLine(std::string_view line) {
    if (const Result<void> appended = journal_.Append(line); !appended) {
        try {
            report_ << appended.error() << std::endl;
        } catch (...) {
            // A report that cannot be said must not cost the run its line.
        }
        try {
            if (tell_) {
                std::string_view message = appended.error();
                if (message.starts_with(kProgramPrefix))
                    message.remove_prefix(kProgramPrefix.size());
                tell_(message);
            }
        } catch (...) {
        }
    }
    pane_.AppendLine(line);
}

}  // namespace phrasecount
