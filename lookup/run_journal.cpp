#include "run_journal.h"

#include <cstdio>
#include <exception>

#include "platform/paths.h"

namespace phrasecount {
namespace {

// Enough names for every run that can start within one millisecond.
constexpr int kNameAttempts = 100;

std::string Failure(const std::string& path, const std::string& reason) {
    return "phrasecount: cannot write the run's journal \"" + path + "\": " + reason +
           "; the run goes on without it";
}

RunsFolderChoice RunsFolderIn(const std::optional<std::string>& state) {
    RunsFolderChoice choice;
    if (!state)
        choice.error = "Neither XDG_STATE_HOME nor HOME is an absolute path";
    else
        choice.path = JoinedPath(JoinedPath(*state, "phrasecount"), "runs");
    return choice;
}

}  // namespace

RunsFolderChoice RunsFolderFor(const char* state_home, const char* home) {
    return RunsFolderIn(StateFolderFor(state_home, home));
}

RunsFolderChoice RunsFolder() { return RunsFolderIn(StateFolder()); }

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

std::optional<std::string> RunJournal::Open() {
    if (!folder_.error.empty()) {
        return "phrasecount: the run's journal has no folder: " + folder_.error +
               "; the run goes on without it";
    }
    if (SystemFailure failed = MakePrivateFolders(folder_.path)) {
        return Failure(folder_.path, *failed);
    }
    for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
        const std::string path = JoinedPath(folder_.path, JournalFileName(start_, attempt));
        std::string reason;
        switch (file_.Create(path, reason)) {
            case NewFile::Outcome::Created:
                path_ = path;
                return std::nullopt;
            case NewFile::Outcome::Exists:
                continue;
            case NewFile::Outcome::Failed:
                return Failure(path, reason);
        }
    }
    return Failure(JoinedPath(folder_.path, JournalFileName(start_, 1)),
                   "every name for this start time is taken");
}

std::optional<std::string> RunJournal::Append(std::string_view line) {
    if (failed_ || depth_ == 0) return std::nullopt;
    std::optional<std::string> failure;
    try {
        if (!file_.IsOpen()) failure = Open();
        if (!failure) {
            std::string bytes(line);
            bytes += "\r\n";
            // One write for the whole line, so a killed program leaves whole lines.
            if (SystemFailure failed = file_.Write(bytes)) failure = Failure(path_, *failed);
        }
    } catch (const std::exception& e) {
        failure = Failure(path_, e.what());
    }
    if (failure) {
        failed_ = true;
        file_.Close();
    }
    return failure;
}

void JournaledLog::AppendLine(std::string_view line) {
    if (std::optional<std::string> failure = journal_.Append(line)) {
        try {
            report_ << *failure << std::endl;
        } catch (...) {
            // A report that cannot be said must not cost the run its line.
        }
    }
    pane_.AppendLine(line);
}

}  // namespace phrasecount
