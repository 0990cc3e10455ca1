#pragma once

#include <string>
#include <vector>

namespace phrasecount {

// What the command line asks for: `phrasecount [FILE]`, or help or the version.
struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, Refuse };
    Action action = Action::Run;
    std::string phrase_file;  // the FILE argument; empty: end.txt in the working folder
    std::string text;         // the help or version text, or why the command line is refused
};

// Reads the arguments (the program's name first), in the system's encoding. Qt's own
// options are not among them: the toolkit gets none of the command line.
CommandLine ReadCommandLine(const std::vector<std::string>& arguments);

}  // namespace phrasecount
