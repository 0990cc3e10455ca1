#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "lookup/error_text.h"
#include "lookup/phrase_file.h"
#include "lookup/search_host.h"
#include "platform/process.h"
#include "platform/system.h"
#include "ui/Unit1.h"
#include "ui/controls.h"
#include "ui/shared/command_line.h"

using phrasecount::CommandLine;
using phrasecount::toolkit::Application;

namespace {

constexpr std::string_view kProgram = "phrasecount";

// The exit status of a command line, or a SEARCH_HOST, that is refused.
constexpr int kUsageStatus = 2;
// The exit status when there is no display to show the window on.
constexpr int kNoDisplayStatus = 1;

void Say(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

// On standard error always, so that it is read also where no box can be shown; then in the
// error box when there is a display.
int Refuse(std::string_view message) {
    Say(stderr, phrasecount::ProgramMessage(kProgram, message));
    if (!Application->HasDisplay()) return kUsageStatus;
    Application->Initialize();
    phrasecount::toolkit::ShowErrorBox(message);
    Application->Finalize();
    return kUsageStatus;
}

}  // namespace

int main(int argc, char** argv) {
    phrasecount::LetFileSizeLimitFailWrites();
    // The arguments in GBK, read on Windows from the wide command line: a list named in
    // Chinese reaches the program whatever the system's code page.
    std::vector<std::string> arguments = phrasecount::ProgramArguments(argc, argv);
    arguments.insert(arguments.begin(), argc > 0 ? argv[0] : "phrasecount");
    // Help and the version need no display.
    const CommandLine command = phrasecount::ReadCommandLine(arguments);
    if (command.action == CommandLine::Action::ShowHelp ||
        command.action == CommandLine::Action::ShowVersion) {
        errno = 0;
        if (std::fwrite(command.text.data(), 1, command.text.size(), stdout) ==
                command.text.size() &&
            std::fflush(stdout) == 0)
            return 0;
        Say(stderr,
            phrasecount::ProgramMessage(kProgram, std::string("Cannot write standard output. ") +
                                                      std::strerror(errno != 0 ? errno : EIO)));
        return kUsageStatus;
    }
    if (command.action == CommandLine::Action::Refuse) return Refuse(command.text);
    // A host that would change the request is refused before any window exists.
    if (const phrasecount::SearchHostSetting host = phrasecount::SearchHost(); !host)
        return Refuse(host.error());
    if (!Application->HasDisplay()) {
        Say(stderr, phrasecount::ProgramMessage(
                        kProgram,
                        "No display to show the window on (DISPLAY and WAYLAND_DISPLAY are "
                        "unset); phrasecount-batch looks the phrases up without one"));
        return kNoDisplayStatus;
    }
    Application->Initialize();
    if (!command.phrase_file.empty()) phrasecount::SetStartupPhraseFile(command.phrase_file);
    Application->CreateForm(Form1);
    return Application->Run();
}
