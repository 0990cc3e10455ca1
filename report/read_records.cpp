#include "read_records.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>

namespace phrasecount::report {

namespace {

constexpr std::array<std::string_view, 8> kColumns = {"index",  "phrase", "count", "outcome",
                                                      "reason", "time",   "host",  "fragment"};
enum Column { kIndex, kPhrase, kCount, kOutcome, kReason, kTime, kHost, kFragment };

using Fields = std::array<std::optional<std::string>, kColumns.size()>;

std::string AtLine(long long line, std::string_view what) {
    return "line " + std::to_string(line) + ": " + std::string(what);
}

std::optional<std::uint64_t> Digits(std::string_view text) {
    std::uint64_t value = 0;
    if (text.empty()) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Files of before the outcome got a reason column of its own say "failed: why".
Result<void> SetOutcome(Record& record, std::string_view text) {
    constexpr std::array<std::pair<std::string_view, Outcome>, 4> kNames = {
        {{"ok", Outcome::Ok},
         {"no count", Outcome::NoCount},
         {"failed", Outcome::Failed},
         {"blocked", Outcome::Blocked}}};
    for (const auto& [name, outcome] : kNames) {
        if (text.substr(0, name.size()) != name) continue;
        const std::string_view rest = text.substr(name.size());
        if (rest.empty()) {
            record.outcome = outcome;
            return {};
        }
        if (outcome != Outcome::Ok && rest.substr(0, 2) == ": ") {
            record.outcome = outcome;
            if (record.reason.empty()) record.reason = rest.substr(2);
            return {};
        }
    }
    return Fail("the outcome \"" + std::string(text.substr(0, 40)) +
                "\" is none of ok, no count, failed, blocked");
}

Result<Record> FromFields(Fields& fields) {
    Record record;
    if (!fields[kPhrase]) return Fail("it has no phrase");
    record.phrase = std::move(*fields[kPhrase]);
    if (fields[kIndex] && !fields[kIndex]->empty()) {
        const auto index = Digits(*fields[kIndex]);
        if (!index || *index == 0 || *index > (1ULL << 62)) {
            return Fail("the index \"" + fields[kIndex]->substr(0, 40) + "\" is no phrase number");
        }
        record.index = static_cast<long long>(*index);
    }
    if (fields[kCount] && !fields[kCount]->empty()) {
        record.count = Digits(*fields[kCount]);
        if (!record.count) {
            return Fail("the count \"" + fields[kCount]->substr(0, 40) + "\" is not plain digits");
        }
    }
    if (fields[kReason]) record.reason = std::move(*fields[kReason]);
    if (fields[kOutcome]) {
        if (auto set = SetOutcome(record, *fields[kOutcome]); !set) return Fail(set.error());
    } else {
        record.outcome = record.count ? Outcome::Ok : Outcome::NoCount;
    }
    if (record.outcome == Outcome::Ok && !record.count) return Fail("it is ok but has no count");
    if (record.outcome != Outcome::Ok && record.count) {
        return Fail("it has a count but is not ok");
    }
    if (fields[kTime]) record.time = std::move(*fields[kTime]);
    if (fields[kHost]) record.host = std::move(*fields[kHost]);
    if (fields[kFragment]) record.fragment = std::move(*fields[kFragment]);
    return record;
}

// Which column of the record each of the file's columns is; -1 for one the record lacks.
Result<std::vector<int>> HeaderColumns(const std::vector<std::string>& names) {
    std::vector<int> columns;
    bool has_phrase = false;
    for (const std::string& name : names) {
        int column = -1;
        for (std::size_t i = 0; i < kColumns.size(); ++i) {
            if (name == kColumns[i]) column = static_cast<int>(i);
        }
        has_phrase = has_phrase || column == kPhrase;
        columns.push_back(column);
    }
    if (!has_phrase) return Fail(AtLine(1, "the header row names no phrase column"));
    return columns;
}

Result<void> AddRow(std::vector<Record>& records, const std::vector<int>& columns,
                    std::vector<std::string>& row, long long line) {
    if (row.size() != columns.size()) {
        return Fail(AtLine(line, "it has " + std::to_string(row.size()) +
                                     " fields where the header row has " +
                                     std::to_string(columns.size())));
    }
    Fields fields;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (columns[i] >= 0) fields[static_cast<std::size_t>(columns[i])] = std::move(row[i]);
    }
    auto record = FromFields(fields);
    if (!record) return Fail(AtLine(line, record.error()));
    records.push_back(std::move(*record));
    return {};
}

// The next line, without its line break (LF or CR LF); `at` goes past it.
std::string_view NextLine(std::string_view bytes, std::size_t& at) {
    const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
    std::string_view line = bytes.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

Result<std::vector<Record>> ReadTsv(std::string_view bytes) {
    std::vector<Record> records;
    std::vector<int> columns;
    std::vector<std::string> row;
    std::size_t at = 0;
    for (long long line = 1; at < bytes.size(); ++line) {
        const std::string_view text = NextLine(bytes, at);
        if (text.empty()) continue;
        row.clear();
        std::size_t start = 0;
        while (true) {
            const std::size_t tab = text.find('\t', start);
            row.emplace_back(text.substr(start, tab - start));
            if (tab == std::string_view::npos) break;
            start = tab + 1;
        }
        if (line == 1) {
            auto header = HeaderColumns(row);
            if (!header) return Fail(header.error());
            columns = std::move(*header);
            continue;
        }
        if (auto added = AddRow(records, columns, row, line); !added) return Fail(added.error());
    }
    return records;
}

// RFC 4180: a quoted field holds commas, quotes (doubled) and line breaks as they are.
Result<std::vector<Record>> ReadCsv(std::string_view bytes) {
    std::vector<Record> records;
    std::vector<int> columns;
    std::vector<std::string> row;
    std::string field;
    long long line = 1;
    long long row_line = 1;
    std::size_t at = 0;
    bool header_read = false;
    const auto end_row = [&]() -> Result<void> {
        row.push_back(std::move(field));
        field.clear();
        if (row.size() == 1 && row[0].empty()) {
            row.clear();
            return {};
        }
        if (!header_read) {
            auto header = HeaderColumns(row);
            if (!header) return Fail(header.error());
            columns = std::move(*header);
            header_read = true;
        } else if (auto added = AddRow(records, columns, row, row_line); !added) {
            return Fail(added.error());
        }
        row.clear();
        return {};
    };
    while (at < bytes.size()) {
        const char c = bytes[at];
        if (c == '"' && field.empty()) {
            std::size_t close = at + 1;
            while (true) {
                close = bytes.find('"', close);
                if (close == std::string_view::npos) {
                    return Fail(AtLine(row_line, "a quoted field is not closed"));
                }
                if (close + 1 < bytes.size() && bytes[close + 1] == '"') {
                    close += 2;
                    continue;
                }
                break;
            }
            for (std::size_t i = at + 1; i < close; ++i) {
                if (bytes[i] == '\n') ++line;
                field += bytes[i];
                if (bytes[i] == '"') ++i;
            }
            at = close + 1;
            if (at < bytes.size() && bytes[at] != ',' && bytes[at] != '\r' && bytes[at] != '\n') {
                return Fail(AtLine(line, "a quoted field goes on after its closing quote"));
            }
            continue;
        }
        if (c == ',') {
            row.push_back(std::move(field));
            field.clear();
        } else if (c == '\n' || (c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n')) {
            if (c == '\r') ++at;
            if (auto ended = end_row(); !ended) return Fail(ended.error());
            row_line = ++line;
        } else {
            field += c;
        }
        ++at;
    }
    if (!field.empty() || !row.empty()) {
        if (auto ended = end_row(); !ended) return Fail(ended.error());
    }
    return records;
}

Result<void> TakeString(const nlohmann::json& value, std::optional<std::string>& into,
                        std::string_view key) {
    if (value.is_null()) return {};
    if (!value.is_string()) return Fail("its " + std::string(key) + " is not a string");
    into = value.get<std::string>();
    return {};
}

// Which column of the record a JSON key names; -1 for none.
int ColumnOf(std::string_view key) {
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        if (key.size() == kColumns[i].size() && key[0] == kColumns[i][0] && key == kColumns[i]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The common line, read without a JSON parser: one flat object whose strings hold no
// escapes and whose numbers are plain digits, as the programs write them. Anything else
// (an escape, a nested value, a line that is no JSON) is left to the parser: false.
bool ReadPlainObject(std::string_view line, Fields& fields) {
    std::size_t at = 0;
    const auto space = [&] {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    };
    const auto string = [&](std::string_view& into) {
        if (at >= line.size() || line[at] != '"') return false;
        const std::size_t start = ++at;
        for (; at < line.size(); ++at) {
            const auto c = static_cast<unsigned char>(line[at]);
            if (c == '"') {
                into = line.substr(start, at++ - start);
                return true;
            }
            if (c == '\\' || c < 0x20) return false;
        }
        return false;
    };
    space();
    if (at >= line.size() || line[at++] != '{') return false;
    space();
    if (at < line.size() && line[at] == '}') return false;  // {}: the parser words it
    while (true) {
        std::string_view key, text;
        space();
        if (!string(key)) return false;
        space();
        if (at >= line.size() || line[at++] != ':') return false;
        space();
        const int column = ColumnOf(key);
        const bool number = column == kIndex || column == kCount;
        if (at < line.size() && line[at] == '"') {
            if (number || !string(text)) return false;
            if (column >= 0) fields[static_cast<std::size_t>(column)] = std::string(text);
        } else if (line.substr(at, 4) == "null") {
            at += 4;
        } else {
            const std::size_t start = at;
            while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
            if (at == start || !number || (line[start] == '0' && at - start > 1)) return false;
            if (at - start > 19) return false;  // past what every count holds: the parser's
            fields[static_cast<std::size_t>(column)] = std::string(line.substr(start, at - start));
        }
        space();
        if (at >= line.size()) return false;
        if (line[at] == ',') {
            ++at;
            continue;
        }
        if (line[at++] != '}') return false;
        space();
        return at == line.size();
    }
}

Result<std::vector<Record>> ReadJsonl(std::string_view bytes) {
    std::vector<Record> records;
    records.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    std::size_t at = 0;
    for (long long line = 1; at < bytes.size(); ++line) {
        const std::string_view text = NextLine(bytes, at);
        if (text.find_first_not_of(" \t") == std::string_view::npos) continue;
        Fields fields;
        if (ReadPlainObject(text, fields)) {
            auto record = FromFields(fields);
            if (!record) return Fail(AtLine(line, record.error()));
            records.push_back(std::move(*record));
            continue;
        }
        fields = Fields();
        const auto object = nlohmann::json::parse(text, nullptr, false);
        if (object.is_discarded() || !object.is_object()) {
            return Fail(AtLine(line, "it is not a JSON object"));
        }
        for (auto item = object.begin(); item != object.end(); ++item) {
            for (std::size_t i = 0; i < kColumns.size(); ++i) {
                if (item.key() != kColumns[i]) continue;
                const nlohmann::json& value = item.value();
                if (i == kIndex || i == kCount) {
                    if (value.is_number_unsigned()) {
                        fields[i] = std::to_string(value.get<std::uint64_t>());
                    } else if (!value.is_null()) {
                        return Fail(AtLine(
                            line, "its " + std::string(kColumns[i]) + " is not a whole number"));
                    }
                } else if (auto taken = TakeString(value, fields[i], kColumns[i]); !taken) {
                    return Fail(AtLine(line, taken.error()));
                }
            }
        }
        auto record = FromFields(fields);
        if (!record) return Fail(AtLine(line, record.error()));
        records.push_back(std::move(*record));
    }
    return records;
}

}  // namespace

const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Ok:
            return "ok";
        case Outcome::NoCount:
            return "no count";
        case Outcome::Failed:
            return "failed";
        case Outcome::Blocked:
            return "blocked";
    }
    return "";
}

Result<std::vector<Record>> ReadRecords(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    const std::size_t first = bytes.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return std::vector<Record>();
    if (bytes[first] == '{') return ReadJsonl(bytes);
    const std::string_view header = bytes.substr(0, bytes.find('\n'));
    if (header.find('\t') != std::string_view::npos) return ReadTsv(bytes);
    if (header.find(',') != std::string_view::npos) return ReadCsv(bytes);
    return Fail("it is neither TSV, CSV nor JSONL records (its first line: \"" +
                std::string(header.substr(0, 60)) + "\")");
}

}  // namespace phrasecount::report
