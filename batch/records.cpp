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

}  // namespace

std::string_view FileHeader(Format format) {
    switch (format) {
        case Format::Tsv:
            return "index\tphrase\tcount\tfragment\toutcome\n";
        case Format::Csv:
            return "index,phrase,count,fragment,outcome\r\n";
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
            return GbkToUtf8(phrase, GbkEscapes::BytesAndControls);
        default:
            return GbkToUtf8(phrase, GbkEscapes::Bytes);
    }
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
            // Line breaks and tabs stay as they are, inside quotes; bytes that are not GBK
            // text are \xNN and a backslash \\, as in Jsonl, so every field reads back whole.
            std::string row = std::to_string(record.number);
            for (std::string field : {PhraseField(format, record.phrase),
                                      record.count ? std::to_string(*record.count) : std::string(),
                                      GbkToUtf8(record.fragment, GbkEscapes::BytesAndControls),
                                      GbkToUtf8(Outcome(record), GbkEscapes::BytesAndControls)}) {
                row += ',';
                row += CsvField(std::move(field));
            }
            row += "\r\n";
            return row;
        }
    }
    return {};
}

}  // namespace phrasecount::batch
