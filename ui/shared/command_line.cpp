#include "ui/shared/command_line.h"

#include <string_view>

namespace phrasecount {
namespace {

constexpr std::string_view kHelp =
    "Usage: phrasecount [options] [FILE]\n"
    "Looks up how many web pages hold each phrase of a list.\n"
    "\n"
    "Options:\n"
    "  -h, --help         Print this help and exit.\n"
    "  -V, -v, --version  Print the version and exit.\n"
    "\n"
    "Arguments:\n"
    "  FILE               The phrase list to load (GBK, one phrase per line);\n"
    "                     end.txt in the working folder when none is given.\n"
    "\n"
    "Environment:\n"
    "  SEARCH_HOST        The search service's host[:port] (plain HTTP);\n"
    "                     www.baidu.com when unset or empty.\n";

// "/?" asks for help on Windows, as its own programs take it; elsewhere it names a file.
#ifdef _WIN32
constexpr bool kSlashQuestionIsHelp = true;
#else
constexpr bool kSlashQuestionIsHelp = false;
#endif

enum class Option { Help, Version, Unknown };

// An option's name without its dashes, long or short alike: "-platform" is one unknown
// option, not eight.
Option OptionNamed(std::string_view name) {
    if (name == "h" || name == "help") return Option::Help;
    if (name == "V" || name == "v" || name == "version") return Option::Version;
    return Option::Unknown;
}

CommandLine Refusal(std::string text) {
    return {.action = CommandLine::Action::Refuse, .phrase_file = {}, .text = std::move(text)};
}

}  // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& arguments) {
    std::vector<std::string> files;
    bool options_end = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (kSlashQuestionIsHelp && argument == "/?") {
            return {.action = CommandLine::Action::ShowHelp,
                    .phrase_file = {},
                    .text = std::string(kHelp)};
        }
        if (options_end || argument.size() < 2 || argument[0] != '-') {
            files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            options_end = true;
            continue;
        }
        const std::string_view dashed(argument);
        const std::string_view option = dashed.substr(dashed.find_first_not_of('-'));
        const std::string_view name = option.substr(0, option.find('='));
        const Option asked = OptionNamed(name);
        if (asked == Option::Unknown) return Refusal("Unknown option '" + std::string(name) + "'.");
        if (name.size() != option.size()) {
            return Refusal("Unexpected value after '" +
                           std::string(dashed.substr(0, dashed.size() - option.size())) +
                           std::string(name) + "'.");
        }
        if (asked == Option::Help) {
            return {.action = CommandLine::Action::ShowHelp,
                    .phrase_file = {},
                    .text = std::string(kHelp)};
        }
        return {.action = CommandLine::Action::ShowVersion,
                .phrase_file = {},
                .text = std::string("phrasecount ") + PHRASECOUNT_VERSION + "\n"};
    }
    if (files.size() > 1) {
        return Refusal("Only one phrase file can be given, not " + std::to_string(files.size()));
    }
    CommandLine command;
    if (files.size() == 1) {
        if (files.front().empty()) return Refusal("The phrase file's name is empty");
        command.phrase_file = files.front();
    }
    return command;
}

}  // namespace phrasecount
