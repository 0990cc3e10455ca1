#include "read_records.h"

#include <algorithm>
#include <iterator>

#include "in_parts.h"
#include "records/jsonl_text.h"
#include "records/record_text.h"

namespace phrasecount::report {

namespace {

using records::Format;

// The first line of a TSV or JSONL file that the library does not read as a record, for
// the message; 0 when no one line is to blame (a CSV record may take several).
long long FirstBadLine(Format format, std::string_view bytes) {
    if (format == Format::Csv) return 0;
    const std::string header(format == Format::Tsv ? records::FileHeader(format) : "");
    std::size_t at = format == Format::Tsv ? bytes.find('\n') + 1 : 0;
    for (long long line = format == Format::Tsv ? 2 : 1; at < bytes.size(); ++line) {
        const std::size_t lf = bytes.find('\n', at);
        if (lf == std::string_view::npos) break;
        const std::string one = header + std::string(bytes.substr(at, lf + 1 - at));
        if (!records::ReadRecords(format, one)) return line;
        at = lf + 1;
    }
    return 0;
}

Result<std::vector<Record>> Refused(Format format, std::string_view bytes, std::string why) {
    if (why == records::kNotRecords) {
        if (const long long line = FirstBadLine(format, bytes); line > 0) {
            return Fail("line " + std::to_string(line) + ": " + why);
        }
    }
    return Fail(std::move(why));
}

// Some hundred megabytes of JSONL are read in parts side by side, each of whole lines.
Result<std::vector<Record>> ReadJsonl(std::string_view bytes) {
    constexpr std::size_t kBytesAlone = 16 << 20;  // a smaller file is read in one go
    const std::size_t parts = PartsFor(bytes.size(), kBytesAlone);
    std::vector<std::string_view> pieces;
    for (std::size_t part = 1, from = 0; part <= parts && from < bytes.size(); ++part) {
        std::size_t to = bytes.size();
        if (part < parts) {
            const std::size_t lf = bytes.find('\n', bytes.size() * part / parts);
            to = lf == std::string_view::npos ? bytes.size() : lf + 1;
        }
        if (to <= from) continue;
        pieces.push_back(bytes.substr(from, to - from));
        from = to;
    }
    std::vector<Result<records::StoredRecords>> read(pieces.size(), records::StoredRecords());
    InParts(pieces.size(),
            [&](std::size_t i) { read[i] = records::ReadRecords(Format::Jsonl, pieces[i]); });
    std::size_t total = 0;
    for (const auto& part : read) {
        if (!part) return Refused(Format::Jsonl, bytes, part.error());
        total += part->records.size();
    }
    if (read.size() == 1) return std::move(read[0]->records);
    std::vector<Record> all;
    all.reserve(total);
    for (auto& part : read) {
        std::move(part->records.begin(), part->records.end(), std::back_inserter(all));
        part->records = {};
    }
    return all;
}

}  // namespace

Result<std::vector<Record>> ReadRecords(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    const std::size_t first = bytes.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return std::vector<Record>();
    if (bytes[first] == '{') return ReadJsonl(bytes);
    const std::string_view header = bytes.substr(0, bytes.find('\n'));
    Format format;
    if (header.find('\t') != std::string_view::npos) {
        format = Format::Tsv;
    } else if (header.find(',') != std::string_view::npos) {
        format = Format::Csv;
    } else {
        return Fail("it is neither TSV, CSV nor JSONL records (its first line: \"" +
                    std::string(header.substr(0, 60)) + "\")");
    }
    auto read = records::ReadRecords(format, bytes);
    if (!read) return Refused(format, bytes, read.error());
    // A phrase is told by its text, so it must read the same whatever file it came from.
    for (Record& record : read->records)
        record.phrase = records::AsJsonlText(format, record.phrase);
    return std::move(read->records);
}

}  // namespace phrasecount::report
