#include "options.h"

#include <CLI/CLI.hpp>
#include <map>
#include <sstream>

#include "exit_status.h"

namespace phrasecount::batch {

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    ParsedCommandLine parsed;
    Options& o = parsed.options;
    // CLI11 does not wrap: the texts are broken by hand to fit 80 columns, the options'
    // column included.
    CLI::App app{
        "Looks up every phrase of a phrase file (GBK text, one per line) on the search\n"
        "service, one a second, and writes what the window's log pane would show, or a\n"
        "table of the counts.",
        "phrasecount-batch"};
    app.add_option("FILE", o.phrase_file, "The phrase file; - reads standard input")
        ->capture_default_str();
    app.add_option("--host", o.host, "The search service's host[:port], instead of\nSEARCH_HOST")
        ->type_name("HOST");
    app.add_option("-o,--output", o.output,
                   "Write the records to this file, not standard\noutput; - is standard output")
        ->type_name("FILE");
    const std::map<std::string, Format> formats{{"log", Format::Log},
                                                {"tsv", Format::Tsv},
                                                {"jsonl", Format::Jsonl},
                                                {"csv", Format::Csv},
                                                {"xlsx", Format::Xlsx}};
    std::string format = "log";
    app.add_option("-f,--format", format,
                   "log (default): the log pane's lines (GBK, CR LF;\n"
                   "on a terminal, in its encoding); tsv, jsonl or\n"
                   "csv: UTF-8 records of index, phrase, count,\n"
                   "outcome, reason, time, host and fragment;\n"
                   "xlsx: the same as a spreadsheet, written whole\n"
                   "when the run ends")
        ->check(CLI::IsMember({"log", "tsv", "jsonl", "csv", "xlsx"}).description(""))
        ->type_name("log|tsv|jsonl|csv|xlsx");
    std::string encoding = "gbk";
    app.add_option("--encoding", encoding,
                   "gbk (default): the list's bytes as they are;\n"
                   "utf-8: UTF-8 text, made GBK on reading")
        ->check(CLI::IsMember({"gbk", "utf-8", "GBK", "UTF-8"}).description(""))
        ->type_name("gbk|utf-8");
    app.add_flag("--resume", o.resume,
                 "Go on after the last phrase recorded in the\n--output file, appending");
    app.add_flag("--retry", o.retry,
                 "As --resume, and look up again every phrase\n"
                 "whose record there has no count");
    app.add_flag("-q,--quiet", o.quiet,
                 "No progress line, no reasons for failures and\nno summary on standard error");
    app.set_help_flag("-h,--help", "Print this help and exit");
    app.set_version_flag("-V,--version", std::string("phrasecount-batch ") + PHRASECOUNT_VERSION,
                         "Print the version and exit");

    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    std::ostringstream out, err;
    try {
        app.parse(reversed);
        if (o.output == "-") o.output.clear();
        if (o.resume && o.output.empty())
            throw CLI::ValidationError("--resume needs --output naming a file");
        if (o.retry && o.output.empty())
            throw CLI::ValidationError("--retry needs --output naming a file");
        if (format == "xlsx" && o.output.empty())
            throw CLI::ValidationError("--format xlsx needs --output naming a file");
        // A workbook is written whole when its run ends, and read by no part of the program.
        if (format == "xlsx" && o.resume)
            throw CLI::ValidationError(
                "--resume cannot go on in an xlsx workbook, which is written whole when its run "
                "ends; record a run you may stop and resume with --format tsv or jsonl");
        if (format == "xlsx" && o.retry)
            throw CLI::ValidationError(
                "--retry cannot fill a workbook's holes in place; record a run you may look up "
                "again with --format tsv or jsonl");
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            app.exit(error, out, err);
            parsed.status = ExitListDone;
            parsed.out_text = out.str();
            return parsed;
        }
        parsed.status = ExitBadUsage;
        parsed.err_text = std::string(kProgramName) + ": " + error.what() + "\nTry '" +
                          std::string(kProgramName) + " --help' for more information.\n";
        return parsed;
    }
    o.format = formats.at(format);
    o.encoding =
        encoding == "utf-8" || encoding == "UTF-8" ? ListEncoding::Utf8 : ListEncoding::Gbk;
    parsed.run = true;
    return parsed;
}

}  // namespace phrasecount::batch
