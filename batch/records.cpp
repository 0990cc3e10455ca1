#include "records.h"

#include <nlohmann/json.hpp>

#include "gbk/to_utf8.h"
#include "lookup/lookup_run.h"
#include "lookup/page_count.h"

namespace phrasecount::batch {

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

std::string CsvText(std::string_view gbk) {
    return InertField(GbkToUtf8(gbk, GbkEscapes::ForPeople));
}

}  // namespace

std::string_view FileHeader(Format format) {
    switch (format) {
        case Format::Tsv:
            return "index\tphrase\tcount\tfragment\toutcome\n";
        case Format::Csv:
            // The byte-order mark tells a spreadsheet that the file is UTF-8.
            return "\xEF\xBB\xBF"
                   "index,phrase,count,fragment,outcome\r\n";
        default:
            return "";
    }
}

std::string Outcome(const Record& record) {
    if (record.ok) return "ok";
    return (record.blocked ? "blocked: " : "failed: ") + std::string(record.failure);
}

std::string PhraseField(Format format, std::string_view phrase) {
    switch (format) {
        case Format::Tsv:
            return GbkToUtf8(phrase, GbkEscapes::BytesAndBreaks);
        case Format::Csv:
            return CsvText(phrase);
        default:
            return GbkToUtf8(phrase, GbkEscapes::Bytes);
    }
}

std::vector<SheetColumn> SheetColumns() {
    return {{"index", CellKind::Number, 8},
            {"phrase", CellKind::Text, 24},
            {"count", CellKind::Number, 14},
            {"fragment", CellKind::Text, 40},
            {"outcome", CellKind::Text, 24}};
}

std::vector<std::string> SheetCells(const Record& record) {
    return {std::to_string(record.number), GbkToUtf8(record.phrase, GbkEscapes::ForPeople),
            record.count ? std::to_string(*record.count) : std::string(),
            GbkToUtf8(record.fragment, GbkEscapes::ForPeople),
            GbkToUtf8(Outcome(record), GbkEscapes::ForPeople)};
}

std::string FormatRecord(Format format, const Record& record) {
    switch (format) {
        case Format::Log:
            return LogLine(record.phrase, record.fragment) + "\r\n";
        case Format::Tsv: {
            std::string row = std::to_string(record.number);
            for (const std::string& field :
                 {PhraseField(format, record.phrase),
                  record.count ? std::to_string(*record.count) : std::string(),
                  GbkToUtf8(record.fragment, GbkEscapes::BytesAndBreaks),
                  GbkToUtf8(Outcome(record), GbkEscapes::BytesAndBreaks)}) {
                row += '\t';
                row += field;
            }
            row += '\n';
            return row;
        }
        case Format::Jsonl: {
            // Keys in the order of the Tsv columns.
            nlohmann::ordered_json object;
            object["index"] = record.number;
            object["phrase"] = PhraseField(format, record.phrase);
            object["count"] = record.count ? nlohmann::ordered_json(*record.count)
                                           : nlohmann::ordered_json(nullptr);
            object["fragment"] = GbkToUtf8(record.fragment, GbkEscapes::Bytes);
            object["outcome"] = GbkToUtf8(Outcome(record), GbkEscapes::Bytes);
            return object.dump() + '\n';
        }
        case Format::Csv: {
            // For people: line breaks and tabs stay as they are, inside quotes, a backslash
            // is a backslash, and bytes that are not GBK text are \xNN.
            std::string row = std::to_string(record.number);
            for (std::string field : {PhraseField(format, record.phrase),
                                      record.count ? std::to_string(*record.count) : std::string(),
                                      CsvText(record.fragment), CsvText(Outcome(record))}) {
                row += ',';
                row += CsvField(std::move(field));
            }
            row += "\r\n";
            return row;
        }
        case Format::Xlsx:
            break;  // a sheet's cells, not bytes: SheetCells
    }
    return {};
}

}  // namespace phrasecount::batch
