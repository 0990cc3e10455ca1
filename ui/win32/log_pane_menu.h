#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/run_records.h"

namespace phrasecount {

namespace toolkit {
class TLogPane;
}

// Writes the bytes to the file whole: the file is whole or, when saving fails, as it was.
// Returns the system's reason when it failed.
std::optional<std::string> SaveLogFile(const std::string& path, std::string_view bytes);

// The log pane's context menu: the edit box's own commands, then "Save Log As…" (also
// Ctrl+S while the pane has the focus), "Save Counts As…" and "Open Runs Folder". The pane
// owns it.
class LogPaneMenu final {
  public:
    // Asks for the file to save to, proposing one; an empty answer saves nothing.
    using AskPath = std::function<std::string(const std::string& proposed)>;
    // Shows a folder in the file manager; false when nothing could.
    using OpenFolder = std::function<bool(const std::string& folder)>;

    // Whether a path names the journal file of a run in progress.
    using JournalInUse = std::function<bool(const std::string& path)>;

    // `phrase_file` gives the phrase file's path, whose folder the save proposes; the
    // journal of a run in progress is refused as the file to save to.
    LogPaneMenu(toolkit::TLogPane& pane, std::function<std::string()> phrase_file,
                JournalInUse journal_in_use);

    void SaveLogAs();
    // The records of the runs since start-up, as xlsx, CSV, TSV or JSON Lines, by the type
    // of the file chosen.
    void SaveCountsAs();
    void OpenRunsFolder();

    // The system's save dialog and the shell unless tests put others in their place.
    AskPath ask_path;
    AskPath ask_counts_path;
    OpenFolder open_folder;
    // The records Save Counts As saves: the window's.
    std::function<const std::vector<records::KeptRecord>&()> counts;

  private:
    toolkit::TLogPane& pane_;
    std::function<std::string()> phrase_file_;
    JournalInUse journal_in_use_;
};

}  // namespace phrasecount
