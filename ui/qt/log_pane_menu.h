#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/run_records.h"

class QAction;
class QPoint;
class QWidget;

namespace phrasecount {
class FolderAlias;
}

namespace phrasecount {

namespace toolkit {
class TLogPane;
}

// Asks for the file with the toolkit's save dialog, proposing one; empty when none is given.
QString AskWithFileDialog(QWidget* parent, const QString& proposed);

// The file name Save Log As proposes: phrasecount-<date>-<time>.txt in the folder.
QString ProposedLogFile(const QString& folder);

// Writes the bytes to the file atomically: the file is whole or, when saving fails, as it
// was. Returns the system's reason when it failed.
std::optional<QString> SaveLogFile(const QString& path, std::string_view bytes);

// Asks for the file Save Counts As writes, proposing one, with the types it writes.
QString AskForCountsFile(QWidget* parent, const QString& proposed);

// The log pane's context menu: the standard edit commands, then "Save Log As…" (also
// Ctrl+S while the pane has the focus), "Save Counts As…" and "Open Runs Folder".
class LogPaneMenu final : public QObject {
  public:
    // Asks for the file to save to, proposing one; an empty answer saves nothing.
    using AskPath = std::function<QString(QWidget* parent, const QString& proposed)>;
    // Shows a folder in the desktop's file manager; false when nothing could.
    using OpenFolder = std::function<bool(const QUrl& folder)>;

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

    QAction* SaveAction() const { return save_; }

    // A file dialog and the desktop's services unless tests put others in their place.
    AskPath ask_path;
    AskPath ask_counts_path;
    OpenFolder open_folder;
    // The records Save Counts As saves: the window's.
    std::function<const std::vector<records::KeptRecord>&()> counts;

  private:
    void ShowMenu(const QPoint& position);

    toolkit::TLogPane& pane_;
    std::function<std::string()> phrase_file_;
    JournalInUse journal_in_use_;
    // The folder a save proposes: the phrase file's, through its alias when the toolkit
    // cannot name it.
    QString ProposedFolder(FolderAlias& alias, std::string& folder) const;

    QAction* save_;
    QAction* save_counts_;
    QAction* open_runs_;
};

}  // namespace phrasecount
