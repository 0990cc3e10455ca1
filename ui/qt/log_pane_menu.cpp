#include "log_pane_menu.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QProcess>
#include <QSaveFile>
#include <memory>

#include "lookup/run_journal.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "records/record_table.h"
#include "ui/qt/error_box.h"
#include "ui/qt/log_pane.h"
#include "ui/shared/log_menu_rules.h"

namespace phrasecount {
namespace {

// Paths and reasons go to the error box in the system's encoding, as its messages are.
std::string Local(const QString& text) { return text.toLocal8Bit().toStdString(); }

// The path as the error box shows it: the folder's own bytes in place of its alias.
std::string ShownPath(const QString& path, const FolderAlias& alias, const std::string& folder) {
    std::string shown = Local(QDir::toNativeSeparators(path));
    const std::string prefix = alias.path() + '/';
    if (!alias.path().empty() && shown.compare(0, prefix.size(), prefix) == 0)
        shown.replace(0, alias.path().size(), folder);
    return shown;
}

// Qt hands the folder to xdg-open and returns before it has tried anything, so a desktop
// with no file manager would show nothing at all. xdg-open is run here instead, and its
// failure is the error box's; its own complaints are not ours to pass on. Elsewhere Qt
// knows at once.
bool OpenWithDesktop(const QUrl& folder) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    auto* opener = new QProcess();
    opener->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    opener->setStandardErrorFile(QProcess::nullDevice());
    const QString path = folder.toLocalFile();
    const auto failed = [path] {
        toolkit::ShowErrorBox(toolkit::NoFolderProgramMessage(Local(path)));
    };
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, failed](int code, QProcess::ExitStatus how) {
                         opener->deleteLater();
                         if (how != QProcess::NormalExit || code != 0) failed();
                     });
    QObject::connect(opener, &QProcess::errorOccurred, opener,
                     [opener, failed](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart) return;
                         opener->deleteLater();
                         failed();
                     });
    opener->start(QStringLiteral("xdg-open"), {path});
    return true;
#else
    return QDesktopServices::openUrl(folder);
#endif
}

}  // namespace

QString AskWithFileDialog(QWidget* parent, const QString& proposed) {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Save Log As"), proposed,
                                        QStringLiteral("Text files (*.txt);;All files (*)"));
}

QString AskForCountsFile(QWidget* parent, const QString& proposed) {
    QString type;
    QString path = QFileDialog::getSaveFileName(
        parent, QStringLiteral("Save Counts As"), proposed,
        QStringLiteral("Excel workbook (*.xlsx);;CSV (*.csv);;TSV (*.tsv);;JSON Lines (*.jsonl)"),
        &type);
    // A name typed without its type gets the one chosen in the dialog.
    if (!path.isEmpty() && !records::TableFormatOf(Local(path))) {
        const qsizetype star = type.indexOf(QLatin1String("*."));
        if (star >= 0) path += type.mid(star + 1, type.indexOf(QLatin1Char(')'), star) - star - 1);
    }
    return path;
}

QString ProposedLogFile(const QString& folder) {
    return QDir(folder).filePath(
        QString::fromStdString(toolkit::ProposedLogFileName(LocalTimeNow())));
}

std::optional<QString> SaveLogFile(const QString& path, std::string_view bytes) {
    QSaveFile file(path);
    // Unbuffered, so that every failure is seen here: commit() would replace the earlier
    // file even when flushing a buffer had failed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return file.errorString();
    // A short write is followed by another, which fails with the system's reason.
    while (!bytes.empty()) {
        const qint64 wrote = file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        if (wrote <= 0) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return reason;
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

LogPaneMenu::LogPaneMenu(toolkit::TLogPane& pane, std::function<std::string()> phrase_file,
                         JournalInUse journal_in_use)
    : QObject(&pane),
      ask_path(AskWithFileDialog),
      ask_counts_path(AskForCountsFile),
      open_folder(OpenWithDesktop),
      pane_(pane),
      phrase_file_(std::move(phrase_file)),
      journal_in_use_(std::move(journal_in_use)),
      // Access keys that none of the standard entries above them takes (Undo, Redo, Cut,
      // Copy, Copy Link Location and Paste have U, R, T, C, L and P).
      save_(new QAction(QStringLiteral("&Save Log As\u2026"), &pane)),
      save_counts_(new QAction(QStringLiteral("Save Cou&nts As\u2026"), &pane)),
      open_runs_(new QAction(QStringLiteral("&Open Runs Folder"), &pane)) {
    save_->setShortcut(QKeySequence::Save);
    save_->setShortcutContext(Qt::WidgetShortcut);
    pane_.addAction(save_);
    connect(save_, &QAction::triggered, this, [this] { SaveLogAs(); });
    connect(save_counts_, &QAction::triggered, this, [this] { SaveCountsAs(); });
    connect(open_runs_, &QAction::triggered, this, [this] { OpenRunsFolder(); });
    pane_.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&pane_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { ShowMenu(position); });
}

void LogPaneMenu::ShowMenu(const QPoint& position) {
    const std::unique_ptr<QMenu> menu(pane_.createStandardContextMenu());
    menu->addSeparator();
    menu->addAction(save_);
    menu->addAction(save_counts_);
    menu->addAction(open_runs_);
    // The position is the viewport's, as for every scroll area.
    menu->exec(pane_.viewport()->mapToGlobal(position));
}

QString LogPaneMenu::ProposedFolder(FolderAlias& alias, std::string& folder) const {
    // The folder as its bytes: a name that is not valid in the system's encoding (GBK bytes
    // under a UTF-8 locale, say) decodes to other characters, which name no folder, and the
    // dialog would open another one. Such a folder is proposed through its alias.
    folder = FolderOfPath(FullPath(phrase_file_()));
    QString proposed_folder = QFile::decodeName(QByteArray::fromStdString(folder));
    if (QFile::encodeName(proposed_folder).toStdString() != folder && alias.Open(folder))
        proposed_folder = QString::fromLatin1(alias.path());
    return proposed_folder;
}

void LogPaneMenu::SaveLogAs() {
    FolderAlias alias;
    std::string folder;
    const QString proposed_folder = ProposedFolder(alias, folder);
    const QString path = ask_path(pane_.window(), ProposedLogFile(proposed_folder));
    if (path.isEmpty()) return;
    // The save puts a new file in the old one's place, and the run would go on writing its
    // lines to the old one, which no name reaches any more.
    if (journal_in_use_(QFile::encodeName(path).toStdString())) {
        toolkit::ShowErrorBox(
            toolkit::CannotSaveMessage(ShownPath(path, alias, folder), RunJournal::kInUse));
        return;
    }
    if (const std::optional<QString> reason = SaveLogFile(path, pane_.GetText())) {
        toolkit::ShowErrorBox(
            toolkit::CannotSaveMessage(ShownPath(path, alias, folder), Local(*reason)));
    }
}

void LogPaneMenu::SaveCountsAs() {
    FolderAlias alias;
    std::string folder;
    const QString proposed_folder = ProposedFolder(alias, folder);
    QString proposed = ProposedLogFile(proposed_folder);
    proposed.replace(proposed.size() - 4, 4, QStringLiteral(".xlsx"));
    const QString path = ask_counts_path(pane_.window(), proposed);
    if (path.isEmpty()) return;
    static const std::vector<records::KeptRecord> kNone;
    const Result<void> saved =
        records::SaveRecordsAs(QFile::encodeName(path).toStdString(), counts ? counts() : kNone);
    if (!saved)
        toolkit::ShowErrorBox("Cannot save file \"" + ShownPath(path, alias, folder) + "\". " +
                              saved.error());
}

void LogPaneMenu::OpenRunsFolder() {
    toolkit::OpenRunsFolderWith(
        [this](const std::string& folder) {
            return open_folder(QUrl::fromLocalFile(QString::fromLocal8Bit(folder)));
        },
        toolkit::ShowErrorBox);
}

}  // namespace phrasecount
