#include "records.h"

#include <nlohmann/json.hpp>

#include "gbk_text.h"
#include "lookup/lookup_run.h"
#include "page_count.h"

namespace phrasecount::batch {

std::string_view FileHeader(Format format) {
    return format == Format::Tsv ? "index\tphrase\tcount\tfragment\toutcome\n" : "";
}

std::string Outcome(const Record& record) {
    return record.ok ? "ok" : "failed: " + std::string(record.failure);
}

std::string PhraseField(Format format, std::string_view phrase) {
    return GbkToUtf8(phrase, format == Format::Tsv ? Escapes::BytesAndBreaks : Escapes::Bytes);
}

std::string FormatRecord(Format format, const Record& record) {
    switch (format) {
        case Format::Log:
            return LogLine(record.phrase, record.fragment) + "\r\n";
        case Format::Tsv: {
            std::string row = std::to_string(record.number);
            for (const std::string& field :
                 {PhraseField(format, record.phrase), std::string(PageCount(record.fragment)),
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
            const std::string_view count = PageCount(record.fragment);
            object["count"] = count.empty() ? nlohmann::ordered_json(nullptr)
                                            : nlohmann::ordered_json(std::string(count));
            object["fragment"] = GbkToUtf8(record.fragment, Escapes::Bytes);
            object["outcome"] = GbkToUtf8(Outcome(record), Escapes::Bytes);
            return object.dump() + '\n';
        }
    }
    return {};
}

}  // namespace phrasecount::batch
