#include "records.h"

#include <nlohmann/json.hpp>

#include "gbk_text.h"

namespace phrasecount::batch {

std::string_view FileHeader(Format format) {
    return format == Format::Tsv ? "index\tphrase\tcount\tfragment\toutcome\n" : "";
}

std::string Outcome(const Record& record) {
    if (record.ok) return "ok";
    return (record.blocked ? "blocked: " : "failed: ") + std::string(record.failure);
}

std::string PhraseField(Format format, std::string_view phrase) {
    return GbkToUtf8(phrase, format == Format::Tsv ? Escapes::BytesAndBreaks : Escapes::Bytes);
}

std::string FormatRecord(Format format, const Record& record) {
    switch (format) {
        case Format::Log: {
            std::string line(record.phrase);
            line += ':';
            line += record.fragment;
            line += "\r\n";
            return line;
        }
        case Format::Tsv: {
            std::string row = std::to_string(record.number);
            for (const std::string& field :
                 {PhraseField(format, record.phrase),
                  record.count ? std::to_string(*record.count) : std::string(),
                  GbkToUtf8(record.fragment, Escapes::BytesAndBreaks),
                  GbkToUtf8(Outcome(record), Escapes::BytesAndBreaks)}) {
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
            object["fragment"] = GbkToUtf8(record.fragment, Escapes::Bytes);
            object["outcome"] = GbkToUtf8(Outcome(record), Escapes::Bytes);
            return object.dump() + '\n';
        }
    }
    return {};
}

}  // namespace phrasecount::batch
