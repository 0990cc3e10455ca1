#include "record_reading.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "jsonl_record.h"
#include "record_text.h"

namespace phrasecount::records {
namespace {

// The headers of the shape before outcome, reason, time and host were fields of their own.
constexpr std::string_view kOldTsvHeader = "index\tphrase\tcount\tfragment\toutcome\n";
constexpr std::string_view kOldCsvHeader = "index,phrase,count,fragment,outcome\r\n";

Failure<std::string> NotRecords() { return Fail(std::string(kNotRecords)); }
Failure<std::string> OldShape() { return Fail(std::string(kOldShape)); }

// FNV-1a, 64 bits: enough to tell a mark of this file from one left by another run.
std::uint64_t RecordHash(std::string_view record) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : record) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// The decimal (or hex) number that is all of `text`.
template <class Number>
bool NumberOf(std::string_view text, Number& value, int base = 10) {
    if (text.empty() || text.front() == '-' || text.front() == '+') return false;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// The text up to the next space, taken off the front of `line`.
std::string_view Word(std::string_view& line) {
    const std::size_t space = line.find(' ');
    const std::string_view word = line.substr(0, space);
    line.remove_prefix(space == std::string_view::npos ? line.size() : space + 1);
    return word;
}

struct Mark {
    long long index = 0;
    std::uint64_t end = 0;
    std::size_t phrase_bytes = 0;
    std::uint64_t hash = 0;
    Outcome outcome = Outcome::Ok;
};

std::optional<Mark> MarkOf(std::string_view line) {
    Mark mark;
    const std::string_view hash =
        (NumberOf(Word(line), mark.index) && NumberOf(Word(line), mark.end) &&
         NumberOf(Word(line), mark.phrase_bytes))
            ? Word(line)
            : std::string_view();
    const std::optional<Outcome> outcome = OutcomeNamed(line);
    if (hash.size() != 16 || !NumberOf(hash, mark.hash, 16) || !outcome || mark.index < 1)
        return std::nullopt;
    mark.outcome = *outcome;
    return mark;
}

// A mark of the older shape: "<number> <end> <hash>".
bool IsOldMark(std::string_view line) {
    std::uint64_t number = 0, end = 0, hash = 0;
    const std::string_view first = Word(line), second = Word(line);
    return NumberOf(first, number) && NumberOf(second, end) && line.size() == 16 &&
           NumberOf(line, hash, 16);
}

Result<StoredRecords> ReadLog(std::string_view file, std::string_view marks) {
    StoredRecords stored;
    for (std::size_t pos = 0;;) {
        const std::size_t lf = marks.find('\n', pos);
        if (lf == std::string_view::npos) break;
        const std::string_view line = marks.substr(pos, lf - pos);
        const std::optional<Mark> mark = MarkOf(line);
        if (!mark) {
            if (pos == 0 && IsOldMark(line)) return OldShape();
            break;
        }
        const std::size_t begin = stored.keep_bytes;
        if (mark->end <= begin || mark->end > file.size()) break;
        const std::string_view record = file.substr(begin, mark->end - begin);
        if (record.size() < mark->phrase_bytes + 3 || record[mark->phrase_bytes] != ':' ||
            !record.ends_with("\r\n") || RecordHash(record) != mark->hash)
            break;
        StoredRecord stored_record;
        stored_record.index = mark->index;
        stored_record.phrase = record.substr(0, mark->phrase_bytes);
        stored_record.outcome = mark->outcome;
        stored_record.fragment =
            record.substr(mark->phrase_bytes + 1, record.size() - mark->phrase_bytes - 3);
        stored_record.begin = begin;
        stored_record.end = static_cast<std::size_t>(mark->end);
        stored_record.mark_end = lf + 1;
        stored.records.push_back(std::move(stored_record));
        stored.keep_bytes = static_cast<std::size_t>(mark->end);
        stored.keep_mark_bytes = lf + 1;
        pos = lf + 1;
    }
    return stored;
}

// The fields of a Tsv or Csv record after the index, in order, into the record; whether
// they are a record's.
bool FromFields(const std::vector<std::string>& fields, StoredRecord& record) {
    if (fields.size() != 8 || !NumberOf(fields[0], record.index) || record.index < 1) return false;
    record.phrase = fields[1];
    if (!fields[2].empty()) {
        std::uint64_t count = 0;
        if (!NumberOf(fields[2], count)) return false;
        record.count = count;
    }
    const std::optional<Outcome> outcome = OutcomeNamed(fields[3]);
    if (!outcome) return false;
    record.outcome = *outcome;
    record.reason = fields[4];
    record.time = fields[5];
    record.host = fields[6];
    record.fragment = fields[7];
    return true;
}

bool TsvRecord(std::string_view row, StoredRecord& record) {
    std::vector<std::string> fields;
    for (std::size_t pos = 0;;) {
        const std::size_t tab = row.find('\t', pos);
        fields.emplace_back(row.substr(pos, tab - pos));
        if (tab == std::string_view::npos) break;
        pos = tab + 1;
    }
    return FromFields(fields, record);
}

bool JsonRecord(std::string_view line, StoredRecord& record, bool& old_shape) {
    std::optional<StoredRecord> read = PlainJsonRecord(line);
    if (!read) read = ParsedJsonRecord(line, old_shape);
    if (!read) return false;
    record = std::move(*read);
    return true;
}

// Tsv and Jsonl: one record per LF-ended line, after the header.
template <class RecordOf>
Result<StoredRecords> ReadLines(std::string_view file, std::size_t from, RecordOf record_of) {
    StoredRecords stored;
    stored.keep_bytes = from;
    for (std::size_t pos = from;;) {
        const std::size_t lf = file.find('\n', pos);
        if (lf == std::string_view::npos) break;  // a last line cut short
        StoredRecord record;
        if (!record_of(file.substr(pos, lf - pos), record)) return NotRecords();
        record.begin = pos;
        record.end = lf + 1;
        stored.records.push_back(std::move(record));
        pos = lf + 1;
        stored.keep_bytes = pos;
    }
    return stored;
}

// Csv: a record ends at the first CR LF outside quotes, so a fragment's line breaks stay
// inside their record.
Result<StoredRecords> ReadCsv(std::string_view file, std::size_t from) {
    StoredRecords stored;
    stored.keep_bytes = from;
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t pos = from; pos < file.size(); ++pos) {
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
            StoredRecord record;
            if (!FromFields(fields, record)) return NotRecords();
            record.begin = stored.keep_bytes;
            record.end = pos + 2;
            stored.records.push_back(std::move(record));
            ++pos;
            stored.keep_bytes = pos + 1;
            fields.assign(1, std::string());
        } else {
            fields.back() += c;
        }
    }
    return stored;  // what follows the last CR LF is a record cut short
}

// Where the records start after the header: 0 for a file that holds no more than part of
// the header; nothing when it is no header of the format.
Result<std::size_t> AfterHeader(Format format, std::string_view file) {
    std::string_view header = FileHeader(format);
    // A CSV's byte-order mark is for spreadsheets: a file without it (one of before it was
    // written, or one whose reader took it off) holds the same records.
    if (format == Format::Csv && !file.empty() && file.front() != header.front())
        header.remove_prefix(3);
    const std::string_view old = format == Format::Tsv ? kOldTsvHeader : kOldCsvHeader;
    if (header.starts_with(file)) return std::size_t{0};
    if (file.starts_with(header)) return header.size();
    if (file.starts_with(old)) return OldShape();
    return NotRecords();
}

}  // namespace

std::string MarksPath(const std::string& output) { return output + ".resume"; }

std::string RecordMark(long long index, std::uint64_t end, std::size_t phrase_bytes,
                       std::string_view record, Outcome outcome) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(RecordHash(record)));
    return std::to_string(index) + ' ' + std::to_string(end) + ' ' + std::to_string(phrase_bytes) +
           ' ' + hash + ' ' + std::string(OutcomeName(outcome)) + '\n';
}

Result<StoredRecords> ReadRecords(Format format, std::string_view file, std::string_view marks) {
    switch (format) {
        case Format::Log:
            return ReadLog(file, marks);
        case Format::Tsv: {
            const Result<std::size_t> from = AfterHeader(format, file);
            if (!from) return Fail(from.error());
            if (*from == 0) return StoredRecords{};
            return ReadLines(file, *from, TsvRecord);
        }
        case Format::Jsonl: {
            bool old_shape = false;
            Result<StoredRecords> read =
                ReadLines(file, 0, [&old_shape](std::string_view line, StoredRecord& record) {
                    return JsonRecord(line, record, old_shape);
                });
            if (old_shape) return OldShape();
            return read;
        }
        case Format::Csv: {
            const Result<std::size_t> from = AfterHeader(format, file);
            if (!from) return Fail(from.error());
            if (*from == 0) return StoredRecords{};
            return ReadCsv(file, *from);
        }
        case Format::Xlsx:
            return Fail(std::string("An xlsx workbook is not read back"));
    }
    return StoredRecords{};
}

}  // namespace phrasecount::records
