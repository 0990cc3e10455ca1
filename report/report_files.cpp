#include "report_files.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "gbk/to_utf8.h"
#include "platform/output_file.h"
#include "platform/system.h"
#include "platform/terminal.h"
#include "read_records.h"
#include "report_page.h"

namespace phrasecount::report {

namespace {

// A record file as large as memory allows: a run of the largest list is some GiB.
constexpr std::size_t kLargestFile = std::numeric_limits<std::size_t>::max() / 2;

// The name as the page shows it: the path's last part, in UTF-8. Paths are GBK where the
// system's text is (Windows, a GBK locale) and the system's bytes elsewhere.
std::string RunName(const std::string& path) {
    if (path == "-") return "standard input";
    const std::size_t slash = path.find_last_of(
#ifdef _WIN32
        "/\\"
#else
        "/"
#endif
    );
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return LocaleCodeset() == "GBK" ? GbkToUtf8(name, GbkEscapes::Bytes) : name;
}

std::string FileFailureWords(const FileError& error) {
    switch (error.failure) {
        case FileFailure::Open:
            return "cannot be opened: " + error.reason;
        case FileFailure::Read:
            return "cannot be read: " + error.reason;
        case FileFailure::TooLarge:
        case FileFailure::OverLimit:
            return "is too large for the memory there is";
    }
    return error.reason;
}

}  // namespace

Result<Run> ReadRun(const std::string& path) {
    const std::string shown = path == "-" ? "standard input" : path;
    FileRead bytes = path == "-" ? ReadStream(0, kLargestFile) : ReadSharedFile(path, kLargestFile);
    if (!bytes) return Fail(shown + " " + FileFailureWords(bytes.error()));
    auto records = ReadRecords(*bytes);
    if (!records) return Fail(shown + ": " + records.error());
    return Run{RunName(path), std::move(*records)};
}

Result<void> WriteReport(const std::vector<Run>& runs, const std::string& path) {
    // The first write that fails is the one whose reason is told; nothing is written after.
    std::optional<std::string> failed;
    const auto write_to = [&failed](int descriptor) {
        return [&failed, descriptor](std::string_view piece) {
            if (failed) return;
            if (auto written = WriteAll(descriptor, piece, TextCode::Utf8); !written) {
                failed = written.error();
            }
        };
    };
    if (path == "-") {
        WriteReportPage(runs, write_to(1));
        if (failed) return Fail("The report could not be written to standard output: " + *failed);
        return {};
    }
    const std::string part = path + ".part";
    const OutputFile file = OpenOutputFile(part, -1);
    if (!file) return Fail("The report cannot be written to " + path + ": " + file.error().reason);
    WriteReportPage(runs, write_to(*file));
    CloseOutputFile(*file);
    if (failed) {
        RemoveFile(part);
        return Fail("The report could not be written to " + path + ": " + *failed);
    }
    if (auto placed = PutFileInPlace(part, path); !placed) {
        RemoveFile(part);
        return Fail("The report could not be put in place as " + path + ": " + placed.error());
    }
    return {};
}

}  // namespace phrasecount::report
