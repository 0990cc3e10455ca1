#include "application.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <stdexcept>

#include "error_box.h"
#include "glyph_blending.h"
#include "lookup/error_text.h"
#include "platform/system.h"
#include "session_bus.h"

namespace phrasecount::toolkit {
namespace {

// Qt keeps pointers to argc and argv for its whole life.
int qt_argc = 1;
std::string program_name;
char* qt_argv[] = {nullptr, nullptr};

// Far above what a working bus takes to accept a connection even on a loaded machine, and
// short enough that a bus which never answers only delays the window.
constexpr std::chrono::milliseconds kSessionBusLimit{2000};

// Docks and task bars show the window with this icon, also where the icon is not
// installed. The program file carries it (app/).
void SetWindowIcon() {
    QIcon icon;
    for (const char* size : {"48", "256"}) {
        icon.addFile(
            QStringLiteral(":/phrasecount/icon/%1/phrasecount.png").arg(QLatin1String(size)));
    }
    QApplication::setWindowIcon(icon);
}

std::string ProgramPath() {
    std::string path = ProgramFile();
    return path.empty() ? std::string("phrasecount") : path;
}

}  // namespace

// Never destroyed: Qt cannot be torn down once the program's static objects are going;
// Run and Finalize do it while they still exist.
TApplication* const Application = new TApplication;

TApplication::TApplication() = default;

TApplication::~TApplication() = default;

void TApplication::Initialize() {
    if (qt_ || QCoreApplication::instance() != nullptr) return;
    // Before Qt starts its threads: the probe forks, and the address must not change
    // while anything could be reading it.
    if (!SessionBusAnswersWithin(kSessionBusLimit)) DisownSessionBus();
    program_name = ProgramPath();
    qt_argv[0] = program_name.data();
    qt_argc = 1;
    qt_ = std::make_unique<QApplication>(qt_argc, qt_argv);
    DrawCffGlyphsUndarkened();
    // Lets docks and task bars match the window, and its progress, to the installed entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("phrasecount"));
    SetWindowIcon();
}

bool TApplication::HasDisplay() {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return true;
#else
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#endif
}

int TApplication::Run() {
    if (TForm* main = MainForm()) main->show();
    const int code = QApplication::exec();
    Finalize();
    return code;
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

std::string TApplication::Title() const {
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
}

void TApplication::HandleException(std::exception_ptr error) {
    ShowErrorBox(ExceptionMessage(error));
}

void TApplication::Finalize() {
    forms_.clear();
    qt_.reset();
}

void TApplication::Adopt(std::unique_ptr<TForm> form) { forms_.push_back(std::move(form)); }

}  // namespace phrasecount::toolkit
