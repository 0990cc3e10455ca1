#include "log_pane_menu.h"

#include <QAction>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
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

bool OpenWithDesktop(const QUrl& folder) { return QDesktopServices::openUrl(folder); }

// Paths and reasons go to the error box in the system's encoding, as its messages are.
std::string Local(const QString& text) { return text.toLocal8Bit().toStdString(); }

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
      save_(new QAction(QStringLiteral("Save Log As\u2026"), &pane)),
      open_runs_(new QAction(QStringLiteral("Open Runs Folder"), &pane)) {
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
    const RunsFolderChoice folder = RunsFolderToShow();
    if (!folder.error.empty()) {
        toolkit::ShowErrorBox(folder.error);
        return;
    }
    if (!open_folder(QUrl::fromLocalFile(QString::fromLocal8Bit(folder.path)))) {
        toolkit::ShowErrorBox("Cannot open folder \"" + folder.path +
                              "\". No program to show folders was found");
    }
}

}  // namespace phrasecount
