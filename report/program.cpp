#include "program.h"

#include <CLI/CLI.hpp>
#include <sstream>

#include "platform/terminal.h"
#include "report_files.h"

namespace phrasecount::report {

namespace {

constexpr char kProgramName[] = "phrasecount-report";

void Say(const std::string& text) { (void)WriteAll(2, text); }

}  // namespace

int RunReportProgram(const std::vector<std::string>& arguments) {
    std::vector<std::string> files;
    std::string output;
    CLI::App app{
        "Writes one HTML page of the counts of runs of phrasecount-batch or of the\n"
        "window: their summary, the counts ranked and spread, every phrase in a table\n"
        "that sorts and searches, and with two runs or more what changed. The page\n"
        "needs nothing else: it loads nothing and opens offline in any browser.",
        kProgramName};
    app.add_option(
           "FILE", files,
           "Record files (TSV, CSV or JSONL), each a run,\noldest first; - is standard input")
        ->required();
    app.add_option("-o,--output", output, "Write the page to this file; - is standard\noutput")
        ->type_name("FILE");
    app.set_help_flag("-h,--help", "Print this help and exit");
    app.set_version_flag("-V,--version", std::string(kProgramName) + " " + PHRASECOUNT_VERSION,
                         "Print the version and exit");
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        app.parse(reversed);
        if (output.empty()) {
            if (IsTerminal(1)) {
                throw CLI::ValidationError(
                    "name the page's file with -o (or -o - for standard output)");
            }
            output = "-";
        }
    } catch (const CLI::ParseError& error) {
        std::ostringstream out, err;
        if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            app.exit(error, out, err);
            (void)WriteAll(1, out.str());
            return kExitDone;
        }
        Say(std::string(kProgramName) + ": " + error.what() + "\nTry '" + kProgramName +
            " --help' for more information.\n");
        return kExitBadUsage;
    }

    std::vector<Run> runs;
    for (const std::string& file : files) {
        auto run = ReadRun(file);
        if (!run) {
            Say(std::string(kProgramName) + ": " + run.error() + "\n");
            return kExitBadRecords;
        }
        runs.push_back(std::move(*run));
    }
    OrderRuns(runs);
    if (auto written = WriteReport(runs, output); !written) {
        Say(std::string(kProgramName) + ": " + written.error() + "\n");
        return kExitNotWritten;
    }
    return kExitDone;
}

}  // namespace phrasecount::report
