#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/record.h"

namespace phrasecount::batch {

using records::Format;

// What every message of the program on standard error starts with, before ": ".
inline constexpr std::string_view kProgramName = "phrasecount-batch";

// What the phrase list's bytes are: GBK, as the window takes them, or UTF-8 made GBK.
enum class ListEncoding { Gbk, Utf8 };

struct Options {
    std::string phrase_file = "end.txt";  // "-": standard input
    std::optional<std::string> host;      // instead of SEARCH_HOST
    std::string output;                   // empty (or "-" given): standard output
    Format format = Format::Log;
    ListEncoding encoding = ListEncoding::Gbk;
    bool resume = false;
    bool retry = false;  // --resume, and the phrases whose answer has no count again
    bool quiet = false;
};

// The command line, or what to print and the exit status when it is --help, --version or
// bad usage.
struct ParsedCommandLine {
    Options options;
    bool run = false;
    int status = 0;
    std::string out_text;  // for standard output
    std::string err_text;  // for standard error
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace phrasecount::batch
