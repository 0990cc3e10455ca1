#include "resume.h"

#include <nlohmann/json.hpp>

namespace phrasecount::batch {
namespace {

constexpr std::string_view kNotThisList = "It does not hold the records of this phrase list";

bool StartsWith(std::string_view text, std::string_view head) {
    return text.substr(0, head.size()) == head;
}

// Whether the text begins record `index`, or is a cut-short beginning of it.
bool BeginsRecord(std::string_view text, const std::vector<std::string_view>& phrases,
                  std::size_t index) {
    if (index >= phrases.size()) return false;
    const std::string head = std::string(phrases[index]) + ':';
    return StartsWith(text, head) || StartsWith(head, text);
}

// A log record is the phrase, a colon, the fragment and CR LF, and a fragment may hold CR
// LF pairs of its own. A record ends at the first CR LF after which the file ends or the
// next phrase's record begins. So a fragment that holds a line starting with the next
// phrase and a colon would be taken for two records; no other line is.
Recorded ReadLog(std::string_view file, const std::vector<std::string_view>& phrases) {
    Recorded recorded;
    std::size_t pos = 0;
    while (pos < file.size()) {
        const std::size_t index = recorded.records;
        if (index >= phrases.size()) return {0, 0, std::string(kNotThisList)};
        const std::string head = std::string(phrases[index]) + ':';
        const std::string_view rest = file.substr(pos);
        if (!StartsWith(rest, head)) {
            if (StartsWith(head, rest)) break;  // cut short inside the phrase
            return {0, 0, std::string(kNotThisList)};
        }
        std::size_t end = std::string_view::npos;
        for (std::size_t search = pos + head.size();;) {
            const std::size_t cr_lf = file.find("\r\n", search);
            if (cr_lf == std::string_view::npos) break;
            const std::size_t after = cr_lf + 2;
            if (after == file.size() || BeginsRecord(file.substr(after), phrases, index + 1)) {
                end = after;
                break;
            }
            search = after;
        }
        if (end == std::string_view::npos) break;  // cut short inside the fragment
        pos = end;
        recorded.records = index + 1;
        recorded.keep_bytes = pos;
    }
    return recorded;
}

// Tsv and Jsonl: one record per LF-ended line; the phrase field must be the list's.
template <class PhraseOf>
Recorded ReadLines(Format format, std::string_view file, std::size_t from,
                   const std::vector<std::string_view>& phrases, PhraseOf phrase_of) {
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
            return {0, 0, std::string(kNotThisList)};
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
Recorded ReadCsv(std::string_view file, const std::vector<std::string_view>& phrases) {
    const std::string_view header = FileHeader(Format::Csv);
    if (StartsWith(header, file)) return {};  // no header yet, or part of it
    if (!StartsWith(file, header)) return {0, 0, std::string(kNotThisList)};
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
                return {0, 0, std::string(kNotThisList)};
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

Recorded ReadRecorded(Format format, std::string_view file,
                      const std::vector<std::string_view>& phrases) {
    switch (format) {
        case Format::Log:
            return ReadLog(file, phrases);
        case Format::Tsv: {
            const std::string_view header = FileHeader(format);
            if (StartsWith(header, file)) return {};  // no header yet, or part of it
            if (!StartsWith(file, header)) return {0, 0, std::string(kNotThisList)};
            return ReadLines(format, file, header.size(), phrases, TsvFields);
        }
        case Format::Jsonl:
            return ReadLines(format, file, 0, phrases, JsonFields);
        case Format::Csv:
            return ReadCsv(file, phrases);
    }
    return {};
}

}  // namespace phrasecount::batch
