#include "log_pane_menu.h"

#include <QAction>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QSaveFile>
#include <memory>

#include "lookup/run_journal.h"
#include "platform/system.h"
#include "ui/toolkit/error_box.h"
#include "ui/toolkit/log_pane.h"

namespace phrasecount {
namespace {

QString AskWithFileDialog(QWidget* parent, const QString& proposed) {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Save Log As"), proposed,
                                        QStringLiteral("Text files (*.txt);;All files (*)"));
}

// Paths and reasons go to the error box in the system's encoding, as its messages are.
std::string Local(const QString& text) { return text.toLocal8Bit().toStdString(); }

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
        toolkit::ShowErrorBox("Cannot open folder \"" + Local(path) +
                              "\". No program to show folders was found");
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

QString ProposedLogFile(const QString& folder) {
    const QString name =
        QStringLiteral("phrasecount-") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")) +
        QStringLiteral(".txt");
    return QDir(folder).filePath(name);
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

LogPaneMenu::LogPaneMenu(toolkit::TLogPane& pane, std::function<std::string()> phrase_file)
    : QObject(&pane),
      ask_path(AskWithFileDialog),
      open_folder(OpenWithDesktop),
      pane_(pane),
      phrase_file_(std::move(phrase_file)),
      // Access keys that none of the standard entries above them takes (Undo, Redo, Cut,
      // Copy, Copy Link Location and Paste have U, R, T, C, L and P).
      save_(new QAction(QStringLiteral("&Save Log As\u2026"), &pane)),
      open_runs_(new QAction(QStringLiteral("&Open Runs Folder"), &pane)) {
    save_->setShortcut(QKeySequence::Save);
    save_->setShortcutContext(Qt::WidgetShortcut);
    pane_.addAction(save_);
    connect(save_, &QAction::triggered, this, [this] { SaveLogAs(); });
    connect(open_runs_, &QAction::triggered, this, [this] { OpenRunsFolder(); });
    pane_.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&pane_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { ShowMenu(position); });
}

void LogPaneMenu::ShowMenu(const QPoint& position) {
    const std::unique_ptr<QMenu> menu(pane_.createStandardContextMenu());
    menu->addSeparator();
    menu->addAction(save_);
    menu->addAction(open_runs_);
    // The position is the viewport's, as for every scroll area.
    menu->exec(pane_.viewport()->mapToGlobal(position));
}

void LogPaneMenu::SaveLogAs() {
    const QString folder = QFileInfo(QString::fromLocal8Bit(phrase_file_())).absolutePath();
    const QString path = ask_path(pane_.window(), ProposedLogFile(folder));
    if (path.isEmpty()) return;
    if (const std::optional<QString> reason = SaveLogFile(path, pane_.GetText())) {
        toolkit::ShowErrorBox("Cannot save file \"" + Local(QDir::toNativeSeparators(path)) +
                              "\". " + Local(*reason));
    }
}

void LogPaneMenu::OpenRunsFolder() {
    const RunsFolderChoice folder = RunsFolder();
    if (!folder.error.empty()) {
        toolkit::ShowErrorBox("Cannot open the runs folder. " + folder.error);
        return;
    }
    // Made now, so that the file manager shows a folder before the first run has made it.
    const std::string quoted = "Cannot open folder \"" + folder.path + "\". ";
    if (const SystemFailure failed = MakePrivateFolders(folder.path)) {
        toolkit::ShowErrorBox(quoted + *failed);
        return;
    }
    if (!open_folder(QUrl::fromLocalFile(QString::fromLocal8Bit(folder.path)))) {
        toolkit::ShowErrorBox(quoted + "No program to show folders was found");
    }
}

}  // namespace phrasecount
