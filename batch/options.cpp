#include "options.h"

#include <CLI/CLI.hpp>
#include <map>
#include <sstream>

#include "exit_status.h"

namespace phrasecount::batch {

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    ParsedCommandLine parsed;
    Options& o = parsed.options;
    CLI::App app{
        "Looks up every phrase of a phrase file (GBK text, one per line) on the search "
        "service, one a second, and writes what the window's log pane would show, or a "
        "table of the counts.",
        "phrasecount-batch"};
    app.add_option("FILE", o.phrase_file, "The phrase file; - reads standard input")
        ->capture_default_str();
    app.add_option("--host", o.host, "The search service's host[:port], instead of SEARCH_HOST");
    app.add_option("-o,--output", o.output, "Write the records to this file, not standard output");
    const std::map<std::string, Format> formats{
        {"log", Format::Log}, {"tsv", Format::Tsv}, {"jsonl", Format::Jsonl}};
    std::string format = "log";
    app.add_option("-f,--format", format,
                   "log: the log pane's lines (GBK, CR LF); tsv or jsonl: UTF-8 records of "
                   "index, phrase, count, fragment and outcome")
        ->check(CLI::IsMember({"log", "tsv", "jsonl"}))
        ->type_name("log|tsv|jsonl")
        ->capture_default_str();
    app.add_flag("--resume", o.resume,
                 "Go on after the last phrase recorded in the --output file, appending");
    app.add_flag("-q,--quiet", o.quiet, "No progress line on standard error");
    app.set_version_flag("--version", std::string("phrasecount-batch ") + PHRASECOUNT_VERSION);

    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    std::ostringstream out, err;
    try {
        app.parse(reversed);
        if (o.resume && o.output.empty())
            throw CLI::ValidationError("--resume", "--resume needs --output naming the file");
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error, out, err);
        parsed.status =
            code == static_cast<int>(CLI::ExitCodes::Success) ? ExitListDone : ExitBadUsage;
        parsed.out_text = out.str();
        parsed.err_text = err.str();
        return parsed;
    }
    o.format = formats.at(format);
    parsed.run = true;
    return parsed;
}

}  // namespace phrasecount::batch
