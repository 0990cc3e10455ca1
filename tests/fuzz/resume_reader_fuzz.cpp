// The resume reader, for each format, two ways.
// Any bytes as an earlier output (and, for log, its marks file): no crash, and what is kept
// is whole records: the kept part ends a line, each record lies within it, and each
// phrase's answer is a record of that phrase.
// A real output cut at any byte (the run killed, the disk full) with its whole marks file:
// exactly the records that end within the cut are kept, whatever the fragments hold.
//
// Input: byte 0 picks the format (% 3) and the way (/ 3 % 2); bytes 1-2 are the cut. The
// rest is split at each "\x01\x02": the list, then the file and the marks (any bytes), or
// the fragments of the records, the list's phrases taking them in turn.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "batch/resume.h"
#include "lookup/packed_phrases.h"
#include "lookup/phrase_file.h"
#include "records/record_reading.h"
#include "records/record_text.h"

namespace {

using phrasecount::PackedPhrases;
using phrasecount::batch::Standing;
using phrasecount::records::Format;
using phrasecount::records::Outcome;

std::vector<std::string_view> Parts(std::string_view rest) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = rest.find("\x01\x02", start);
        parts.push_back(rest.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 2;
    }
}

void AnyBytes(Format format, const PackedPhrases& phrases, std::string_view file,
              std::string_view marks) {
    const auto read = phrasecount::batch::StandingOf(format, file, phrases, marks);
    if (!read) return;
    const Standing& standing = *read;
    const auto& records = standing.stored.records;
    if (standing.stored.keep_bytes > file.size() ||
        standing.stored.keep_mark_bytes > marks.size() || standing.answer.size() != phrases.size())
        std::abort();
    const std::string_view kept = file.substr(0, standing.stored.keep_bytes);
    std::size_t after = 0;
    for (const auto& record : records) {
        if (record.begin < after || record.end <= record.begin || record.end > kept.size())
            std::abort();
        after = record.end;
    }
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        const std::uint32_t answer = standing.answer[i];
        if (answer > records.size() ||
            (answer != 0 && records[answer - 1].index != static_cast<long long>(i + 1)))
            std::abort();
    }
    if (format == Format::Log) {
        if (!kept.empty() && !kept.ends_with("\r\n")) std::abort();
        if (standing.stored.keep_mark_bytes != 0 &&
            marks[standing.stored.keep_mark_bytes - 1] != '\n')
            std::abort();
        return;
    }
    // One line per record, after the header.
    std::size_t lines = 0;
    for (const char c : kept) lines += c == '\n';
    const std::size_t header = format == Format::Tsv && !kept.empty() ? 1 : 0;
    if ((!kept.empty() && kept.back() != '\n') || lines != records.size() + header) std::abort();
}

void RealCut(Format format, const PackedPhrases& phrases,
             const std::vector<std::string_view>& fragments, std::size_t cut_at) {
    std::string file(phrasecount::records::FileHeader(format));
    std::string marks;
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        const std::string_view fragment = fragments[i % fragments.size()];
        const bool ok = fragment.size() % 3 != 1;
        const Outcome outcome = ok ? Outcome::NoCount : Outcome::Failed;
        const std::string record =
            phrasecount::records::FormatRecord(format, {.index = static_cast<long long>(i + 1),
                                                        .phrase = phrases[i],
                                                        .count = std::nullopt,
                                                        .outcome = outcome,
                                                        .reason = ok ? "" : fragment,
                                                        .time = "2026-12-17T19:30:05Z",
                                                        .host = "h",
                                                        .fragment = ok ? fragment : ""});
        file += record;
        ends.push_back(file.size());
        marks += phrasecount::records::RecordMark(static_cast<long long>(i + 1), file.size(),
                                                  phrases[i].size(), record, outcome);
    }
    const std::size_t cut = cut_at % (file.size() + 1);
    const auto read = phrasecount::batch::StandingOf(format, std::string_view(file).substr(0, cut),
                                                     phrases, format == Format::Log ? marks : "");
    if (!read) std::abort();
    const Standing& standing = *read;
    std::size_t whole = 0;
    while (whole < ends.size() && ends[whole] <= cut) ++whole;
    if (standing.stored.records.size() != whole || standing.answered > whole ||
        !standing.in_order || standing.dropped != 0)
        std::abort();
    if (whole > 0 && standing.stored.keep_bytes != ends[whole - 1]) std::abort();
    if (whole == 0 && standing.stored.keep_bytes > phrasecount::records::FileHeader(format).size())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const auto format = static_cast<Format>(data[0] % 3);
    const bool real_cut = data[0] / 3 % 2 == 1;
    const std::size_t cut = data[1] * 256u + data[2];
    const std::vector<std::string_view> parts =
        Parts(std::string_view(reinterpret_cast<const char*>(data) + 3, size - 3));
    PackedPhrases phrases;
    phrases.AddText(std::string(parts[0]), phrasecount::kPhraseCountLimit);
    const std::vector<std::string_view> rest(parts.begin() + 1, parts.end());
    if (real_cut) {
        if (rest.empty() || phrases.size() > 64) return 0;
        RealCut(format, phrases, rest, cut);
    } else {
        AnyBytes(format, phrases, rest.empty() ? "" : rest[0], rest.size() > 1 ? rest[1] : "");
    }
    return 0;
}
