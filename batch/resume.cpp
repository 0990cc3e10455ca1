#include "resume.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace phrasecount::batch {
namespace {

constexpr std::string_view kNotThisList = "It does not hold the records of this phrase list";

Failure<std::string> NotThisList() { return Fail(std::string(kNotThisList)); }

bool StartsWith(std::string_view text, std::string_view head) {
    return text.substr(0, head.size()) == head;
}

// FNV-1a, 64 bits: enough to tell a mark of this file from one left by another run.
std::uint64_t RecordHash(std::string_view record) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : record) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// "<number> <end> <hash>": decimal, decimal, 16 lower-case hex digits.
bool ParseMark(std::string_view line, std::uint64_t& number, std::uint64_t& end,
               std::uint64_t& hash) {
    const auto field = [&line](std::uint64_t& value, int base, char stop) {
        const char* first = line.data();
        const char* last = line.data() + line.size();
        const char* next = std::find(first, last, stop);
        if (next == first) return false;
        const auto [ptr, ec] = std::from_chars(first, next, value, base);
        if (ec != std::errc() || ptr != next) return false;
        line.remove_prefix(static_cast<std::size_t>(next - first) + (next == last ? 0 : 1));
        return true;
    };
    return field(number, 10, ' ') && field(end, 10, ' ') && line.size() == 16 &&
           field(hash, 16, '\0') && line.empty();
}

// The records the marks prove, from the first on; the first mark that does not hold ends it.
Result<Recorded> ReadLog(std::string_view file, const PackedPhrases& phrases,
                         std::string_view marks) {
    Recorded recorded;
    // Not this list's log at all: refused rather than written over.
    if (!file.empty()) {
        const std::string head =
            phrases.size() == 0 ? std::string() : std::string(phrases[0]) + ':';
        if (head.empty() || !(StartsWith(file, head) || StartsWith(head, file)))
            return NotThisList();
    }
    for (std::size_t pos = 0;;) {
        const std::size_t lf = marks.find('\n', pos);
        if (lf == std::string_view::npos) break;
        std::uint64_t number = 0, end = 0, hash = 0;
        const std::size_t index = recorded.records;
        if (!ParseMark(marks.substr(pos, lf - pos), number, end, hash) || index >= phrases.size() ||
            number != index + 1 || end <= recorded.keep_bytes || end > file.size())
            break;
        const std::string_view record =
            file.substr(recorded.keep_bytes, static_cast<std::size_t>(end) - recorded.keep_bytes);
        if (!StartsWith(record, std::string(phrases[index]) + ':') ||
            record.size() < phrases[index].size() + 3 || !record.ends_with("\r\n") ||
            RecordHash(record) != hash)
            break;
        recorded.records = index + 1;
        recorded.keep_bytes = static_cast<std::size_t>(end);
        recorded.keep_mark_bytes = lf + 1;
        pos = lf + 1;
    }
    return recorded;
}

// Tsv and Jsonl: one record per LF-ended line; the phrase field must be the list's.
template <class PhraseOf>
Result<Recorded> ReadLines(Format format, std::string_view file, std::size_t from,
                           const PackedPhrases& phrases, PhraseOf phrase_of) {
    Recorded recorded;
    recorded.keep_bytes = from;
    std::size_t pos = from;
    for (;;) {
        const std::size_t lf = file.find('\n', pos);
        if (lf == std::string_view::npos) break;  // a last line cut short
        const std::size_t index = recorded.records;
        std::string phrase;
        long long number = 0;
        if (index >= phrases.size() || !phrase_of(file.substr(pos, lf - pos), number, phrase) ||
            number != static_cast<long long>(index + 1) ||
            phrase != PhraseField(format, phrases[index]))
            return NotThisList();
        pos = lf + 1;
        recorded.records = index + 1;
        recorded.keep_bytes = pos;
    }
    return recorded;
}

bool TsvFields(std::string_view row, long long& number, std::string& phrase) {
    const std::size_t tab = row.find('\t');
    if (tab == std::string_view::npos || tab == 0) return false;
    number = 0;
    for (const char c : row.substr(0, tab)) {
        if (c < '0' || c > '9' || number > 1'000'000'000'000LL) return false;
        number = number * 10 + (c - '0');
    }
    const std::size_t next = row.find('\t', tab + 1);
    if (next == std::string_view::npos) return false;
    phrase = std::string(row.substr(tab + 1, next - tab - 1));
    return true;
}

bool JsonFields(std::string_view line, long long& number, std::string& phrase) {
    const auto object = nlohmann::json::parse(line, nullptr, false);
    if (!object.is_object()) return false;
    const auto index = object.find("index");
    const auto text = object.find("phrase");
    if (index == object.end() || !index->is_number_integer() || text == object.end() ||
        !text->is_string())
        return false;
    number = index->get<long long>();
    phrase = text->get<std::string>();
    return true;
}

// Csv: a record ends at the first CR LF outside quotes, so a fragment's line breaks stay
// inside their record. The second field is the phrase, unquoted first.
Result<Recorded> ReadCsv(std::string_view file, const PackedPhrases& phrases) {
    const std::string_view header = FileHeader(Format::Csv);
    if (StartsWith(header, file)) return Recorded{};  // no header yet, or part of it
    if (!StartsWith(file, header)) return NotThisList();
    Recorded recorded;
    recorded.keep_bytes = header.size();
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t pos = header.size(); pos < file.size(); ++pos) {
        const char c = file[pos];
        if (quoted) {
            if (c != '"') {
                fields.back() += c;
            } else if (pos + 1 < file.size() && file[pos + 1] == '"') {
                fields.back() += '"';
                ++pos;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c == '\r' && pos + 1 < file.size() && file[pos + 1] == '\n') {
            const std::size_t index = recorded.records;
            if (index >= phrases.size() || fields.size() != 5 ||
                fields[0] != std::to_string(index + 1) ||
                fields[1] != PhraseField(Format::Csv, phrases[index]))
                return NotThisList();
            ++pos;
            recorded.records = index + 1;
            recorded.keep_bytes = pos + 1;
            fields.assign(1, std::string());
        } else {
            fields.back() += c;
        }
    }
    return recorded;  // what follows the last CR LF is a record cut short
}

}  // namespace

std::string MarksPath(const std::string& output) { return output + ".resume"; }

std::string RecordMark(long long number, std::uint64_t end, std::string_view record) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(RecordHash(record)));
    return std::to_string(number) + ' ' + std::to_string(end) + ' ' + hash + '\n';
}

Result<Recorded> ReadRecorded(Format format, std::string_view file, const PackedPhrases& phrases,
                              std::string_view marks) {
    switch (format) {
        case Format::Log:
            return ReadLog(file, phrases, marks);
        case Format::Tsv: {
            const std::string_view header = FileHeader(format);
            if (StartsWith(header, file)) return Recorded{};  // no header yet, or part of it
            if (!StartsWith(file, header)) return NotThisList();
            return ReadLines(format, file, header.size(), phrases, TsvFields);
        }
        case Format::Jsonl:
            return ReadLines(format, file, 0, phrases, JsonFields);
        case Format::Csv:
            return ReadCsv(file, phrases);
        case Format::Xlsx:
            break;  // refused on the command line
    }
    return Recorded{};
}

}  // namespace phrasecount::batch
