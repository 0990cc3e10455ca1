#include "ui/command_line.h"

#include <string_view>

namespace phrasecount {
namespace {

// The same options, texts and refusals as the Debian program's command line.
constexpr std::string_view kHelp =
    "Usage: phrasecount [options] [FILE]\n"
    "Looks up how many web pages hold each phrase of a list.\n"
    "\n"
    "Options:\n"
    "  -h, --help     Print this help and exit.\n"
    "  -v, --version  Print the version and exit.\n"
    "\n"
    "Arguments:\n"
    "  FILE           The phrase list to load (GBK, one phrase per line); end.txt in the\n"
    "                 working folder when none is given.\n"
    "\n"
    "Environment:\n"
    "  SEARCH_HOST    The search service's host[:port] (plain HTTP); www.baidu.com\n"
    "                 when unset or empty.\n";

}  // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& arguments) {
    CommandLine command;
    std::vector<std::string> files;
    bool options_end = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (options_end || argument.size() < 2 || argument[0] != '-') {
            files.push_back(argument);
        } else if (argument == "--") {
            options_end = true;
        } else if (argument == "-h" || argument == "--help" || argument == "/?") {
            command.action = CommandLine::Action::ShowHelp;
            command.text = kHelp;
            return command;
        } else if (argument == "-v" || argument == "--version") {
            command.action = CommandLine::Action::ShowVersion;
            command.text = std::string("phrasecount ") + PHRASECOUNT_VERSION + "\n";
            return command;
        } else {
            command.action = CommandLine::Action::Refuse;
            command.text =
                "Unknown option '" + argument.substr(argument.find_first_not_of('-')) + "'.";
            return command;
        }
    }
    if (files.size() > 1) {
        command.action = CommandLine::Action::Refuse;
        command.text = "Only one phrase file can be given, not " + std::to_string(files.size());
        return command;
    }
    if (files.size() == 1) {
        command.phrase_file = files.front();
        if (command.phrase_file.empty()) {
            command.action = CommandLine::Action::Refuse;
            command.text = "The phrase file's name is empty";
        }
    }
    return command;
}

}  // namespace phrasecount
