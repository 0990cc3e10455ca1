#include "record_text.h"

#include <array>
#include <nlohmann/json.hpp>

#include "gbk/to_utf8.h"
#include "lookup/lookup_run.h"

namespace phrasecount::records {
namespace {

// A field as RFC 4180 writes it: in quotes, its quotes doubled, when it holds a comma, a
// quote or a line break; as it is otherwise.
std::string CsvField(std::string field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string quoted = "\"";
    for (const char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

// A CSV field as a spreadsheet shows it without acting on it: one that begins with a
// character a spreadsheet takes for the start of a formula (= + - @, and a tab or a CR,
// which some drop before looking) gets a leading ', the mark spreadsheets read as
// "text follows". A fragment comes from a page anyone on the plain-HTTP path can write.
std::string InertField(std::string field) {
    if (!field.empty() &&
        std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos)
        field.insert(field.begin(), '\'');
    return field;
}

// CSV text for people: a backslash is a backslash, and no formula runs.
std::string CsvText(std::string_view gbk) {
    return InertField(GbkToUtf8(gbk, GbkEscapes::ForPeople));
}

std::string CountField(const Record& record) {
    return record.count ? std::to_string(*record.count) : std::string();
}

// The fields after the index, as text of the format's escapes.
std::array<std::string, 7> TextFields(GbkEscapes escapes, const Record& record) {
    return {GbkToUtf8(record.phrase, escapes),        CountField(record),
            std::string(OutcomeName(record.outcome)), GbkToUtf8(record.reason, escapes),
            GbkToUtf8(record.time, escapes),          GbkToUtf8(record.host, escapes),
            GbkToUtf8(record.fragment, escapes)};
}

}  // namespace

std::string_view FileHeader(Format format) {
    switch (format) {
        case Format::Tsv:
            return "index\tphrase\tcount\toutcome\treason\ttime\thost\tfragment\n";
        case Format::Csv:
            // The byte-order mark tells a spreadsheet that the file is UTF-8.
            return "\xEF\xBB\xBF"
                   "index,phrase,count,outcome,reason,time,host,fragment\r\n";
        default:
            return "";
    }
}

std::string PhraseField(Format format, std::string_view phrase) {
    switch (format) {
        case Format::Tsv:
            return GbkToUtf8(phrase, GbkEscapes::BytesAndBreaks);
        case Format::Csv:
            return CsvText(phrase);
        case Format::Jsonl:
            return GbkToUtf8(phrase, GbkEscapes::Bytes);
        case Format::Log:
        case Format::Xlsx:
            break;
    }
    return std::string(phrase);
}

std::string FormatRecord(Format format, const Record& record) {
    switch (format) {
        case Format::Log:
            return LogLine(record.phrase, record.fragment) + "\r\n";
        case Format::Tsv: {
            std::string row = std::to_string(record.index);
            for (const std::string& field : TextFields(GbkEscapes::BytesAndBreaks, record)) {
                row += '\t';
                row += field;
            }
            return row + '\n';
        }
        case Format::Jsonl: {
            std::array<std::string, 7> text = TextFields(GbkEscapes::Bytes, record);
            nlohmann::ordered_json object;
            object["index"] = record.index;
            object["phrase"] = std::move(text[0]);
            object["count"] = record.count ? nlohmann::ordered_json(*record.count)
                                           : nlohmann::ordered_json(nullptr);
            object["outcome"] = std::move(text[2]);
            object["reason"] = std::move(text[3]);
            object["time"] = std::move(text[4]);
            object["host"] = std::move(text[5]);
            object["fragment"] = std::move(text[6]);
            return object.dump() + '\n';
        }
        case Format::Csv: {
            // For people: line breaks and tabs stay as they are, inside quotes, a backslash
            // is a backslash, bytes that are not GBK text are \xNN, and no field is a formula.
            std::string row = std::to_string(record.index);
            for (std::string& field : TextFields(GbkEscapes::ForPeople, record)) {
                row += ',';
                row += CsvField(InertField(std::move(field)));
            }
            return row + "\r\n";
        }
        case Format::Xlsx:
            break;  // a sheet's cells, not bytes: SheetCells
    }
    return {};
}

}  // namespace phrasecount::records
