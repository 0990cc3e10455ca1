#include "ui/shared/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace phrasecount {
namespace {

struct CommandCase {
    const char* name;
    std::vector<std::string> arguments;
    CommandLine::Action action;
    const char* file;
    const char* text_part;
};

void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class CommandLineTest : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandLineTest, ReadsOnePhraseFileOrRefuses) {
    const CommandCase& c = GetParam();
    std::vector<std::string> arguments{"phrasecount"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const CommandLine command = ReadCommandLine(arguments);
    EXPECT_EQ(command.action, c.action);
    EXPECT_EQ(command.phrase_file, c.file);
    EXPECT_NE(command.text.find(c.text_part), std::string::npos) << command.text;
}

using Action = CommandLine::Action;
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    testing::Values(
        CommandCase{"None", {}, Action::Run, "", ""},
        CommandCase{"OneFile", {"list.txt"}, Action::Run, "list.txt", ""},
        CommandCase{
            "FileNotInTheSystemsEncoding", {"\xCD\xAC.txt"}, Action::Run, "\xCD\xAC.txt", ""},
        CommandCase{"FileAfterDoubleDash", {"--", "-list"}, Action::Run, "-list", ""},
        CommandCase{"TwoFiles", {"a.txt", "b.txt"}, Action::Refuse, "", "Only one phrase file"},
        CommandCase{"UnknownOption", {"--fast"}, Action::Refuse, "", "fast"},
        CommandCase{"QtsOwnOption", {"-platform", "xcb"}, Action::Refuse, "", "platform"},
        CommandCase{"EmptyName", {""}, Action::Refuse, "", "empty"},
        CommandCase{"QtsHelp", {"--help-all"}, Action::Refuse, "", "help-all"},
        CommandCase{"ValueAfterAFlag",
                    {"--version=2"},
                    Action::Refuse,
                    "",
                    "Unexpected value after '--version'."},
        CommandCase{
            "Help", {"--help"}, Action::ShowHelp, "", "Usage: phrasecount [options] [FILE]\n"},
        CommandCase{"ShortHelp", {"-h"}, Action::ShowHelp, "", "FILE"},
        CommandCase{"HelpNamesTheHostVariable", {"--help"}, Action::ShowHelp, "", "SEARCH_HOST"},
        CommandCase{"Version", {"--version"}, Action::ShowVersion, "", "phrasecount 0."},
        CommandCase{"ShortVersion", {"-V"}, Action::ShowVersion, "", "phrasecount 0."},
        CommandCase{"LowerCaseVersion", {"-v"}, Action::ShowVersion, "", "phrasecount 0."}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace phrasecount
