// The report's reading of record files and the text it puts into its page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/output_file.h"
#include "records/record_text.h"
#include "report/html_text.h"
#include "report/read_records.h"
#include "report/report_files.h"
#include "report/report_page.h"
#include "report/runs.h"
#include "temp_dir.h"

namespace phrasecount::report {
namespace {

using testing_support::TempDir;

// What a record reads as, compactly: phrase|count|outcome|reason|time|host|fragment.
std::string Shape(const Record& r) {
    return std::to_string(r.index) + '|' + r.phrase + '|' +
           (r.count ? std::to_string(*r.count) : "-") + '|' + std::string(OutcomeName(r.outcome)) +
           '|' + r.reason + '|' + r.time + '|' + r.host + '|' + r.fragment;
}

constexpr char kTsvHeader[] = "index\tphrase\tcount\toutcome\treason\ttime\thost\tfragment\n";
constexpr char kCsvHeader[] = "index,phrase,count,outcome,reason,time,host,fragment\r\n";

std::string JsonLine(int index, std::string_view rest) {
    return "{\"index\":" + std::to_string(index) + ",\"phrase\":\"p" + std::to_string(index) +
           "\"," + std::string(rest) + "}\n";
}
constexpr char kOk[] =
    "\"count\":5,\"outcome\":\"ok\",\"reason\":\"\",\"time\":\"2026-12-17T19:30:05Z\","
    "\"host\":\"h\",\"fragment\":\"f\"";

TEST(ReportRecords, TellsTheFormatFromTheBytes) {
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> shapes;
    } cases[] = {
        {"tsv",
         std::string(kTsvHeader) +
             "1\t苹果\t4710000\tok\t\t2026-12-17T19:30:05Z\th:8080\t网页约4,710,000篇\n"
             "2\ta\\tb\t\tno count\tthe page states no count\t2026-12-17T19:30:06Z\th\t\n",
         {"1|苹果|4710000|ok||2026-12-17T19:30:05Z|h:8080|网页约4,710,000篇",
          "2|a\tb|-|no count|the page states no count|2026-12-17T19:30:06Z|h|"}},
        {"csv with quoted commas, quotes and line breaks, behind a byte order mark",
         "\xEF\xBB\xBF" + std::string(kCsvHeader) +
             "1,\"a,\"\"b\"\"\nc\",7,ok,,2026-12-17T19:30:05Z,h,x\r\n"
             "2,d,,failed,\"timed out, twice\",2026-12-17T19:30:06Z,h,\r\n",
         {"1|a,\"b\"\nc|7|ok||2026-12-17T19:30:05Z|h|x",
          "2|d|-|failed|timed out, twice|2026-12-17T19:30:06Z|h|"}},
        {"jsonl, keys in any order, a last line cut short",
         "{\"phrase\":\"<b>\",\"index\":3,\"count\":null,\"outcome\":\"blocked\","
         "\"reason\":\"verification page\",\"time\":\"2026-12-17T19:30:05Z\",\"host\":\"h\","
         "\"fragment\":\"\"}\n" +
             JsonLine(4,
                      "\"count\":18446744073709551615,\"outcome\":\"ok\",\"reason\":\"\","
                      "\"time\":\"t\",\"host\":\"h\",\"fragment\":\"f\"") +
             "{\"index\":5,\"phr",
         {"3|<b>|-|blocked|verification page|2026-12-17T19:30:05Z|h|",
          "4|p4|18446744073709551615|ok||t|h|f"}},
        {"nothing at all", "", {}},
        {"a header row only", kTsvHeader, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto records = ReadRecords(c.bytes);
        ASSERT_TRUE(records) << records.error();
        std::vector<std::string> shapes;
        for (const Record& record : *records) shapes.push_back(Shape(record));
        EXPECT_EQ(shapes, c.shapes);
    }
}

// Runs kept in different formats are set side by side phrase by phrase: each format's
// escapes and marks must not make one phrase two.
TEST(ReportRecords, APhraseReadsTheSameFromEveryFormat) {
    const std::string phrases[] = {
        "\xCD\xAC\xB3\xF0",  // 同仇
        "a\tb",
        "two\r\nlines",
        "back\\slash",
        "\\x41 as typed",
        "bad \x80 byte",
        "lone lead \xCD",
        "\x01control\x7F",
        "=SUM(1,2)",
        "+1",
        "-1",
        "@x",
        "\tlead",
        "'=quoted already",
        "it's",
        "a,\"b\"",
    };
    std::vector<std::string> read[3];
    int n = 0;
    for (const records::Format format :
         {records::Format::Jsonl, records::Format::Tsv, records::Format::Csv}) {
        std::string file(records::FileHeader(format));
        long long index = 0;
        for (const std::string& phrase : phrases) {
            records::Record record;
            record.index = ++index;
            record.phrase = phrase;
            record.outcome = records::Outcome::Ok;
            record.count = 1;
            record.time = "2026-12-17T19:30:05Z";
            record.host = "h";
            file += records::FormatRecord(format, record);
        }
        const auto records = ReadRecords(file);
        ASSERT_TRUE(records) << records.error();
        for (const Record& r : *records) read[n].push_back(r.phrase);
        ++n;
    }
    // Csv, written for people, cannot tell two phrases from what it writes: a backslash and
    // x41 typed as such from a byte's escape, and a ' typed before = from its own mark.
    for (std::size_t i = 0; i < std::size(phrases); ++i) {
        EXPECT_EQ(read[1].at(i), read[0].at(i)) << "tsv, phrase " << i;
        if (i != 4 && i != 13) {
            EXPECT_EQ(read[2].at(i), read[0].at(i)) << "csv, phrase " << i;
        }
    }
}

TEST(ReportRecords, RefusesWhatIsNoRecordSayingWhere) {
    const std::string not_records(records::kNotRecords);
    const struct {
        std::string bytes;
        std::string reason;
    } cases[] = {
        {std::string(kTsvHeader) + "1\ta\t5\tok\t\tt\th\tf\n2\ta\t12x\tok\t\tt\th\tf\n",
         "line 3: " + not_records},
        {JsonLine(1, kOk) + JsonLine(2, kOk) + "\n" + JsonLine(4, kOk), "line 3: " + not_records},
        {JsonLine(1, kOk) + JsonLine(2,
                                     "\"count\":-5,\"outcome\":\"ok\",\"reason\":\"\","
                                     "\"time\":\"t\",\"host\":\"h\",\"fragment\":\"f\""),
         "line 2: " + not_records},
        {std::string(kCsvHeader) + "1,a,5,maybe,,t,h,f\r\n", not_records},
        {"index\tphrase\tcount\tfragment\toutcome\n1\ta\t5\tf\tok\n",
         std::string(records::kOldShape)},
        {"just words\n",
         "it is neither TSV, CSV nor JSONL records (its first line: \"just words\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const auto records = ReadRecords(c.bytes);
        ASSERT_FALSE(records);
        EXPECT_EQ(records.error(), c.reason);
    }
}

TEST(ReportRecords, ALargeFileReadsInPartsAsInOne) {
    // Past some megabytes the lines are read in parts side by side: every record once, in
    // order, and a bad line told by its number in the file.
    std::string bytes;
    const int lines = 200000;
    for (int i = 1; i <= lines; ++i) {
        bytes += JsonLine(i, "\"count\":" + std::to_string(i * 3) +
                                 ",\"outcome\":\"ok\",\"reason\":\"\",\"time\":"
                                 "\"2026-12-17T19:30:05Z\",\"host\":\"h\",\"fragment\":"
                                 "\"about so many pages, and then some more text, and more\"");
    }
    ASSERT_GT(bytes.size(), 32u << 20);
    const auto records = ReadRecords(bytes);
    ASSERT_TRUE(records) << records.error();
    ASSERT_EQ(records->size(), static_cast<std::size_t>(lines));
    for (int i = 0; i < lines; ++i) {
        ASSERT_EQ((*records)[i].index, i + 1);
        ASSERT_EQ((*records)[i].count, static_cast<std::uint64_t>(i + 1) * 3);
    }
    bytes.replace(bytes.rfind("{\"index\":199990,"), 1, "[");
    const auto refused = ReadRecords(bytes);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "line 199990: " + std::string(records::kNotRecords));
}

TEST(ReportRecords, RunsAreOrderedByTheirTimeAndNamedByTheirFile) {
    TempDir folder;
    const auto later =
        folder.Write("later.jsonl",
                     "{\"index\":1,\"phrase\":\"a\",\"count\":5,\"outcome\":\"ok\","
                     "\"reason\":\"\",\"time\":\"2026-12-18T00:00:00Z\",\"host\":\"h\","
                     "\"fragment\":\"\"}\n");
    const auto earlier = folder.Write(
        "earlier.csv", std::string(kCsvHeader) + "1,a,7,ok,,2026-12-17T23:59:59Z,h,\r\n");
    std::vector<report::Run> runs;
    for (const auto& path : {later, earlier}) {
        auto run = ReadRun(path.string());
        ASSERT_TRUE(run) << run.error();
        runs.push_back(std::move(*run));
    }
    OrderRuns(runs);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].name, "earlier.csv");
    EXPECT_EQ(runs[1].name, "later.jsonl");

    const auto missing = ReadRun((folder.path() / "gone.tsv").string());
    ASSERT_FALSE(missing);
    EXPECT_EQ(
        missing.error().rfind((folder.path() / "gone.tsv").string() + " cannot be opened: ", 0), 0u)
        << missing.error();
}

TEST(ReportRecords, TimesAsSeconds) {
    const struct {
        const char* time;
        std::optional<long long> seconds;
    } cases[] = {
        {"1970-01-01T00:00:00Z", 0},
        {"2026-12-17T19:30:05Z", 1797535805},
        {"2000-02-29T12:00:00Z", 951825600},
        {"2026-12-17 19:30:05Z", std::nullopt},
        {"2026-13-17T19:30:05Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SecondsOfTime(c.time), c.seconds) << c.time;
}

TEST(ReportPage, TextFromOutsideCannotBecomeMarkup) {
    const struct {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"</svg><script>x</script>", "&lt;/svg&gt;&lt;script&gt;x&lt;/script&gt;"},
        {"a&b\"c'd", "a&amp;b&quot;c&#39;d"},
        {"bad \xFF byte, cut \xE8\x8B", "bad \xEF\xBF\xBD byte, cut \xEF\xBF\xBD\xEF\xBF\xBD"},
        {std::string("nul \0 bell \a", 12), "nul \xEF\xBF\xBD bell \xEF\xBF\xBD"},
    };
    for (const auto& c : cases) EXPECT_EQ(Escaped(c.text), c.escaped);

    // In the rows' data too, where a "</script>" would end the element early.
    report::Run run{"r.jsonl", {}};
    run.records.push_back(
        {1, "</script><script>alert(1)</script>", 5, Outcome::Ok, "", "", "", "<!--"});
    const std::string page = ReportPage({run});
    EXPECT_EQ(page.find("<script>alert"), std::string::npos);
    EXPECT_EQ(page.find("<!--"), std::string::npos);
    EXPECT_NE(page.find("\\u003c/script\\u003e\\u003cscript\\u003ealert(1)"), std::string::npos);
}

TEST(ReportPage, WritesTheFileWholeOrLeavesItAlone) {
    TempDir folder;
    const auto path = folder.Write("report.html", "the report before");
    report::Run run{"r.jsonl", {{1, "a", 5, Outcome::Ok, "", "", "", ""}}};
    ASSERT_TRUE(WriteReport({run}, path.string()));
    EXPECT_EQ(testing_support::ReadAll(path).rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_FALSE(PathExists(path.string() + ".part"));

    const auto nowhere = (folder.path() / "no such folder" / "report.html").string();
    const auto written = WriteReport({run}, nowhere);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().rfind("The report cannot be written to " + nowhere + ": ", 0), 0u);
}

}  // namespace
}  // namespace phrasecount::report
