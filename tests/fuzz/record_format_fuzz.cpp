// The tsv and jsonl records: whatever bytes the phrase, the fragment and the reason hold,
// each field reads back to exactly those bytes (escapes undone, UTF-8 made GBK again), and
// a record stays one line.
//
// Input: the first byte is the phrase's length (at most 255), the phrase follows, then the
// fragment; the phrase is also the reason of a failure when the fragment's length is odd.
#include <QString>
#include <QStringEncoder>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_text.h"

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// GBK again for a run of text that holds no escape.
std::string Gbk(std::string_view utf8) {
    if (utf8.empty()) return {};
    QStringEncoder encoder("GBK");
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    if (text.toUtf8() != QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())))
        std::abort();  // not UTF-8
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) std::abort();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A field as written back to GBK bytes; `breaks`: \t, \r and \n are escapes too.
std::string ReadBack(std::string_view field, bool breaks) {
    std::string out;
    std::size_t plain = 0;
    for (std::size_t i = 0; i < field.size();) {
        if (field[i] != '\\') {
            if (breaks && (field[i] == '\t' || field[i] == '\r' || field[i] == '\n')) std::abort();
            ++i;
            continue;
        }
        out += Gbk(field.substr(plain, i - plain));
        if (i + 1 >= field.size()) std::abort();
        const char next = field[i + 1];
        if (next == '\\') {
            out += '\\';
            i += 2;
        } else if (breaks && (next == 't' || next == 'r' || next == 'n')) {
            out += next == 't' ? '\t' : next == 'r' ? '\r' : '\n';
            i += 2;
        } else if (next == 'x' && i + 3 < field.size() && HexDigit(field[i + 2]) >= 0 &&
                   HexDigit(field[i + 3]) >= 0) {
            out += static_cast<char>(HexDigit(field[i + 2]) * 16 + HexDigit(field[i + 3]));
            i += 4;
        } else {
            std::abort();  // an escape nobody can read
        }
        plain = i;
    }
    out += Gbk(field.substr(plain));
    return out;
}

std::vector<std::string_view> Split(std::string_view row, char separator) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t end = row.find(separator, start);
        fields.push_back(row.substr(start, end - start));
        if (end == std::string_view::npos) return fields;
        start = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using phrasecount::records::Format;
    using phrasecount::records::Outcome;
    if (size == 0) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string_view phrase = input.substr(0, data[0]);
    const std::string_view fragment = input.substr(phrase.size());
    const bool ok = fragment.size() % 2 == 0;
    const phrasecount::records::Record record{.index = 7,
                                              .phrase = phrase,
                                              .count = std::nullopt,
                                              .outcome = ok ? Outcome::NoCount : Outcome::Failed,
                                              .reason = ok ? "" : phrase,
                                              .time = "2026-12-17T19:30:05Z",
                                              .host = "h:1",
                                              .fragment = ok ? fragment : ""};
    const std::string outcome = ok ? "no count" : "failed";

    const std::string row = phrasecount::records::FormatRecord(Format::Tsv, record);
    if (row.empty() || row.back() != '\n' || row.find('\n') != row.size() - 1) std::abort();
    const auto fields = Split(std::string_view(row).substr(0, row.size() - 1), '\t');
    if (fields.size() != 8 || fields[0] != "7" || fields[3] != outcome) std::abort();
    if (ReadBack(fields[1], true) != phrase || ReadBack(fields[7], true) != record.fragment ||
        ReadBack(fields[4], true) != record.reason)
        std::abort();

    const std::string line = phrasecount::records::FormatRecord(Format::Jsonl, record);
    if (line.empty() || line.back() != '\n' || line.find('\n') != line.size() - 1) std::abort();
    const auto object = nlohmann::json::parse(line);
    if (object.at("index") != 7 || object.at("outcome") != outcome ||
        ReadBack(object.at("phrase").get<std::string>(), false) != phrase ||
        ReadBack(object.at("fragment").get<std::string>(), false) != record.fragment ||
        ReadBack(object.at("reason").get<std::string>(), false) != record.reason)
        std::abort();
    return 0;
}
