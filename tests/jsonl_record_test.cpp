// The JSONL lines of the records files: the quick scan of the programs' own lines reads
// every line exactly as the JSON parser does, and it is the one that reads those lines.
#include "records/jsonl_record.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "records/record_reading.h"
#include "records/record_text.h"

namespace phrasecount::records {
namespace {

// What a record reads as, compactly, or "none".
std::string Shape(const std::optional<StoredRecord>& r) {
    if (!r) return "none";
    return std::to_string(r->index) + '|' + r->phrase + '|' +
           (r->count ? std::to_string(*r->count) : "-") + '|' +
           std::string(OutcomeName(r->outcome)) + '|' + r->reason + '|' + r->time + '|' + r->host +
           '|' + r->fragment;
}

// The record the records library reads from a file of that one line.
std::optional<StoredRecord> Read(const std::string& line) {
    const Result<StoredRecords> read = ReadRecords(Format::Jsonl, line + "\n");
    if (!read || read->records.size() != 1) return std::nullopt;
    return read->records[0];
}

constexpr char kTail[] = R"("time":"2026-12-17T19:30:05Z","host":"h:8080","fragment":"f")";

std::string Line(std::string_view index, std::string_view phrase, std::string_view count,
                 std::string_view outcome = "ok", std::string_view reason = "") {
    return "{\"index\":" + std::string(index) + ",\"phrase\":\"" + std::string(phrase) +
           "\",\"count\":" + std::string(count) + ",\"outcome\":\"" + std::string(outcome) +
           "\",\"reason\":\"" + std::string(reason) + "\"," + kTail + "}";
}

TEST(JsonlRecord, TheQuickScanReadsEveryLineAsTheParserDoes) {
    const struct {
        const char* name;
        std::string line;
        bool plain;  // whether the quick scan reads it itself
    } cases[] = {
        {"the programs' own line", Line("1", "词语", "38183"), true},
        {"no count", Line("2", "p", "null", "no count", "the page states no count"), true},
        {"count zero", Line("3", "p", "0"), true},
        {"largest count", Line("4", "p", "18446744073709551615"), true},
        {"count past the largest", Line("4", "p", "18446744073709551616"), false},
        {"count of twenty digits", Line("4", "p", "10000000000000000000"), true},
        {"largest index", Line("9223372036854775807", "p", "1"), true},
        {"index past the largest", Line("9223372036854775808", "p", "1"), false},
        {"index of eighteen digits", Line("999999999999999999", "p", "1"), true},
        {"index zero", Line("0", "p", "1"), false},
        {"negative index", Line("-1", "p", "1"), false},
        {"index with a leading zero", Line("01", "p", "1"), false},
        {"count with a leading zero", Line("1", "p", "07"), false},
        {"negative count", Line("1", "p", "-5"), false},
        {"negative zero count", Line("1", "p", "-0"), false},
        {"count with a fraction", Line("1", "p", "5.0"), false},
        {"count with an exponent", Line("1", "p", "5e3"), false},
        {"index with an exponent", Line("1E2", "p", "5"), false},
        {"count as text", Line("1", "p", "\"5\""), false},
        {"count true", Line("1", "p", "true"), false},
        {"count nullish", Line("1", "p", "nul"), false},
        {"quote escaped", Line("1", R"(a\"b)", "1"), false},
        {"backslash escaped", Line("1", R"(a\\xFFb)", "1"), false},
        {"\\u sequence", Line("1", R"(caf\u00e9)", "1"), false},
        {"\\u surrogate pair", Line("1", R"(\ud83d\ude00)", "1"), false},
        {"\\u lone surrogate", Line("1", R"(\ud83d)", "1"), false},
        {"\\u0000", Line("1", R"(a\u0000b)", "1"), false},
        {"bad escape", Line("1", R"(a\qb)", "1"), false},
        {"raw tab in text", Line("1", "a\tb", "1"), false},
        {"raw NUL in text", Line("1", std::string("a\0b", 3), "1"), false},
        {"four-byte UTF-8", Line("1", "\xF0\x9F\x98\x80", "1"), true},
        {"overlong UTF-8", Line("1", "\xC0\xAF", "1"), false},
        {"UTF-8 surrogate", Line("1", "\xED\xA0\x80", "1"), false},
        {"past U+10FFFF", Line("1", "\xF4\x90\x80\x80", "1"), false},
        {"UTF-8 cut short", Line("1", "\xE8\xAF", "1"), false},
        {"Latin-1 byte", Line("1", "caf\xE9", "1"), false},
        {"outcome of another word", Line("1", "p", "1", "fine"), false},
        {"failed with a reason", Line("5", "p", "null", "failed", "timed out"), true},
        {"spaces as Python writes them",
         R"({"index": 1, "phrase": "p", "count": 2, "outcome": "ok", "reason": "", )"
         R"("time": "t", "host": "h", "fragment": "f"})",
         true},
        {"white space everywhere",
         " \t{ \"index\" :1 ,\"phrase\": \"p\",\"count\":null\t,\"outcome\":\"blocked\","
         "\"reason\":\"r\",\"time\":\"t\",\"host\":\"h\",\"fragment\":\"f\" }\r",
         true},
        {"keys in another order",
         R"({"phrase":"p","index":1,"count":2,"outcome":"ok","reason":"",)" + std::string(kTail) +
             "}",
         false},
        {"a key more", Line("1", "p", "1").insert(1, R"("extra":[1,{"a":null}],)"), false},
        {"a key twice", Line("1", "p", "1").insert(1, R"("index":7,)"), false},
        {"a key missing",
         R"({"index":1,"phrase":"p","count":1,"outcome":"ok",)" + std::string(kTail) + "}", false},
        {"key spelt with an escape", Line("1", "p", "1").replace(2, 5, R"(ind\u0065x)"), false},
        {"text after the object", Line("1", "p", "1") + "x", false},
        {"a second object", Line("1", "p", "1") + "{}", false},
        {"object not closed", Line("1", "p", "1").substr(0, Line("1", "p", "1").size() - 1), false},
        {"byte order mark", "\xEF\xBB\xBF" + Line("1", "p", "1"), false},
        {"the older shape", R"({"index":1,"phrase":"p","count":1,"fragment":"f","outcome":"ok"})",
         false},
        {"an array", "[1,2]", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool old_shape = false;
        const std::optional<StoredRecord> parsed = ParsedJsonRecord(c.line, old_shape);
        EXPECT_EQ(Shape(Read(c.line)), Shape(parsed));
        EXPECT_EQ(PlainJsonRecord(c.line).has_value(), c.plain);
        if (const auto plain = PlainJsonRecord(c.line)) {
            EXPECT_EQ(Shape(plain), Shape(parsed));
        }
    }
}

TEST(JsonlRecord, TheProgramsLinesAreReadByTheQuickScan) {
    const struct {
        const char* name;
        Record record;
    } cases[] = {
        {"ok",
         {1, "\xB4\xCA\xD3\xEF", 38183, Outcome::Ok, "", "2026-12-17T19:30:05Z", "h",
          "\xB0\xD9\xB6\xC8 38,183"}},
        {"no count", {2, "p", std::nullopt, Outcome::NoCount, kNoCountReason, "t", "h:1", ""}},
        {"bytes that are no GBK text",
         {3, "a\xFF\\b", std::nullopt, Outcome::Failed, "timed out", "t", "h", "\x80"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string line = FormatRecord(Format::Jsonl, c.record);
        line.pop_back();
        bool old_shape = false;
        const std::optional<StoredRecord> parsed = ParsedJsonRecord(line, old_shape);
        ASSERT_TRUE(parsed);
        const std::optional<StoredRecord> plain = PlainJsonRecord(line);
        // A line with escapes is the parser's; every other one is the scan's.
        EXPECT_EQ(plain.has_value(), line.find('\\') == std::string::npos) << line;
        if (plain) {
            EXPECT_EQ(Shape(plain), Shape(parsed));
        }
    }
}

}  // namespace
}  // namespace phrasecount::records
