#include "jsonl_record.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace phrasecount::records {
namespace {

// A scan of one plain line; every step that meets anything else gives up.
class PlainLine {
  public:
    explicit PlainLine(std::string_view line) : line_(line) {}

    // `text`, after any JSON white space.
    bool Take(std::string_view text) {
        SkipSpace();
        if (!line_.substr(at_).starts_with(text)) return false;
        at_ += text.size();
        return true;
    }
    // A key and its colon, with white space anywhere JSON allows it.
    bool Key(std::string_view quoted_key) { return Take(quoted_key) && Take(":"); }
    bool AtEnd() {
        SkipSpace();
        return at_ == line_.size();
    }

    // Digits with no sign, no leading zero, no fraction or exponent, that `Number` holds:
    // the parser reads other numbers as it will.
    template <class Number>
    bool Digits(Number& value) {
        SkipSpace();
        std::size_t end = at_;
        while (end < line_.size() && line_[end] >= '0' && line_[end] <= '9') ++end;
        if (end == at_ || (end - at_ > 1 && line_[at_] == '0')) return false;
        if (end < line_.size() && (line_[end] == '.' || line_[end] == 'e' || line_[end] == 'E'))
            return false;
        if (std::from_chars(line_.data() + at_, line_.data() + end, value).ec != std::errc())
            return false;
        at_ = end;
        return true;
    }

    // A quoted string with no escape and no control character, of well-formed UTF-8 as the
    // parser requires it.
    bool String(std::string& into) {
        if (!Take("\"")) return false;
        const std::size_t begin = at_;
        while (at_ < line_.size()) {
            const auto c = static_cast<unsigned char>(line_[at_]);
            if (c == '"') {
                into.assign(line_.data() + begin, at_ - begin);
                ++at_;
                return true;
            }
            if (c == '\\' || c < 0x20) return false;
            if (c < 0x80) {
                ++at_;
            } else if (!Utf8Character()) {
                return false;
            }
        }
        return false;
    }

  private:
    void SkipSpace() {
        while (at_ < line_.size() && (line_[at_] == ' ' || line_[at_] == '\t' ||
                                      line_[at_] == '\r' || line_[at_] == '\n'))
            ++at_;
    }

    // RFC 3629's table: no overlong forms, no surrogates, nothing past U+10FFFF.
    bool Utf8Character() {
        const auto byte = [this](std::size_t i) -> unsigned char {
            return at_ + i < line_.size() ? static_cast<unsigned char>(line_[at_ + i]) : 0;
        };
        const auto in = [](unsigned char c, unsigned char low, unsigned char high) {
            return c >= low && c <= high;
        };
        const unsigned char first = byte(0);
        std::size_t size = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (in(first, 0xC2, 0xDF)) {
            size = 2;
        } else if (in(first, 0xE0, 0xEF)) {
            size = 3;
            if (first == 0xE0) low = 0xA0;
            if (first == 0xED) high = 0x9F;
        } else if (in(first, 0xF0, 0xF4)) {
            size = 4;
            if (first == 0xF0) low = 0x90;
            if (first == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (!in(byte(1), low, high)) return false;
        for (std::size_t i = 2; i < size; ++i) {
            if (!in(byte(i), 0x80, 0xBF)) return false;
        }
        at_ += size;
        return true;
    }

    std::string_view line_;
    std::size_t at_ = 0;
};

}  // namespace

std::optional<StoredRecord> PlainJsonRecord(std::string_view line) {
    PlainLine scan(line);
    StoredRecord record;
    std::string outcome;
    if (!scan.Take("{") || !scan.Key("\"index\"") || !scan.Digits(record.index) ||
        !scan.Take(",") || !scan.Key("\"phrase\"") || !scan.String(record.phrase) ||
        !scan.Take(",") || !scan.Key("\"count\""))
        return std::nullopt;
    if (std::uint64_t count = 0; scan.Digits(count)) {
        record.count = count;
    } else if (!scan.Take("null")) {
        return std::nullopt;
    }
    const auto text = [&scan](std::string_view quoted_key, std::string& into) {
        return scan.Take(",") && scan.Key(quoted_key) && scan.String(into);
    };
    if (!text("\"outcome\"", outcome) || !text("\"reason\"", record.reason) ||
        !text("\"time\"", record.time) || !text("\"host\"", record.host) ||
        !text("\"fragment\"", record.fragment) || !scan.Take("}") || !scan.AtEnd())
        return std::nullopt;
    const std::optional<Outcome> named = OutcomeNamed(outcome);
    if (!named || record.index < 1) return std::nullopt;
    record.outcome = *named;
    return record;
}

std::optional<StoredRecord> ParsedJsonRecord(std::string_view line, bool& old_shape) {
    const auto object = nlohmann::json::parse(line, nullptr, false);
    if (!object.is_object()) return std::nullopt;
    StoredRecord record;
    const auto text = [&object](const char* key, std::string& into) {
        const auto field = object.find(key);
        if (field == object.end() || !field->is_string()) return false;
        into = field->get<std::string>();
        return true;
    };
    if (object.contains("outcome") && !object.contains("reason") && !object.contains("time")) {
        old_shape = true;
        return std::nullopt;
    }
    const auto index = object.find("index");
    const auto count = object.find("count");
    std::string outcome;
    if (index == object.end() || !index->is_number_integer() || count == object.end() ||
        !(count->is_null() || count->is_number_unsigned()) || !text("phrase", record.phrase) ||
        !text("outcome", outcome) || !text("reason", record.reason) || !text("time", record.time) ||
        !text("host", record.host) || !text("fragment", record.fragment))
        return std::nullopt;
    record.index = index->get<long long>();
    if (count->is_number_unsigned()) record.count = count->get<std::uint64_t>();
    const std::optional<Outcome> named = OutcomeNamed(outcome);
    if (!named || record.index < 1) return std::nullopt;
    record.outcome = *named;
    return record;
}

}  // namespace phrasecount::records
