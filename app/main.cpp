#include <QApplication>
#include <QIcon>
#include <iostream>
#include <string>
#include <vector>

#include "lookup/phrase_file.h"
#include "lookup/search_host.h"
#include "platform/system.h"
#include "ui/Unit1.h"
#include "ui/command_line.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/error_box.h"

using phrasecount::CommandLine;
using phrasecount::toolkit::Application;

namespace {

// The exit status of a command line that is refused.
constexpr int kUsageStatus = 2;

// Docks and task bars show the window with this icon, also where the icon is not installed.
void SetWindowIcon() {
    QIcon icon;
    for (const char* size : {"48", "256"}) {
        icon.addFile(
            QStringLiteral(":/phrasecount/icon/%1/phrasecount.png").arg(QLatin1String(size)));
    }
    QApplication::setWindowIcon(icon);
}

}  // namespace

int main(int argc, char** argv) {
    phrasecount::LetFileSizeLimitFailWrites();
    // Help and the version need no display.
    const CommandLine command =
        phrasecount::ReadCommandLine(std::vector<std::string>(argv, argv + argc));
    if (command.action == CommandLine::Action::ShowHelp ||
        command.action == CommandLine::Action::ShowVersion) {
        std::cout << command.text << std::flush;
        return 0;
    }
    Application->Initialize();
    if (command.action == CommandLine::Action::Refuse) {
        phrasecount::toolkit::ShowErrorBox(command.text);
        Application->Finalize();
        return kUsageStatus;
    }
    // A host that would change the request is refused before any window exists.
    if (const phrasecount::SearchHostSetting host = phrasecount::SearchHost(); !host.ok()) {
        phrasecount::toolkit::ShowErrorBox(host.error);
        Application->Finalize();
        return 1;
    }
    if (!command.phrase_file.empty()) phrasecount::SetStartupPhraseFile(command.phrase_file);
    SetWindowIcon();
    Application->CreateForm(Form1);
    return Application->Run();
}
