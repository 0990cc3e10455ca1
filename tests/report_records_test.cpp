// The report's reading of record files and the text it puts into its page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/output_file.h"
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
           (r.count ? std::to_string(*r.count) : "-") + '|' + OutcomeName(r.outcome) + '|' +
           r.reason + '|' + r.time + '|' + r.host + '|' + r.fragment;
}

TEST(ReportRecords, ReadsEachFormatOfTheRecordShape) {
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> shapes;
    } cases[] = {
        {"tsv",
         "index\tphrase\tcount\toutcome\treason\ttime\thost\tfragment\n"
         "1\t苹果\t4710000\tok\t\t2026-12-17T19:30:05Z\th:8080\t网页约4,710,000篇\n"
         "2\ta\\tb\t\tno count\tthe page states no count\t2026-12-17T19:30:06Z\th\t\n",
         {"1|苹果|4710000|ok||2026-12-17T19:30:05Z|h:8080|网页约4,710,000篇",
          "2|a\\tb|-|no count|the page states no count|2026-12-17T19:30:06Z|h|"}},
        {"csv with quoted commas, quotes and line breaks, CR LF",
         "index,phrase,count,outcome,reason,time,host,fragment\r\n"
         "1,\"a,\"\"b\"\"\nc\",7,ok,,2026-12-17T19:30:05Z,h,x\r\n"
         "2,d,,failed,\"timed out, twice\",2026-12-17T19:30:06Z,h,\r\n",
         {"1|a,\"b\"\nc|7|ok||2026-12-17T19:30:05Z|h|x",
          "2|d|-|failed|timed out, twice|2026-12-17T19:30:06Z|h|"}},
        {"jsonl, keys in any order, a blank line",
         "{\"phrase\":\"<b>\",\"index\":3,\"count\":null,\"outcome\":\"blocked\","
         "\"reason\":\"verification page\",\"time\":\"2026-12-17T19:30:05Z\",\"host\":\"h\","
         "\"fragment\":\"\"}\n\n"
         "{\"index\":4,\"phrase\":\"x\",\"count\":18446744073709551615,\"outcome\":\"ok\","
         "\"reason\":\"\",\"time\":\"t\",\"host\":\"h\",\"fragment\":\"f\"}\n",
         {"3|<b>|-|blocked|verification page|2026-12-17T19:30:05Z|h|",
          "4|x|18446744073709551615|ok||t|h|f"}},
        {"the columns the batch wrote before its outcome had a reason of its own",
         "index\tphrase\tcount\tfragment\toutcome\n1\ta\t5\tf\tok\n2\tb\t\t\tfailed: timed out\n",
         {"1|a|5|ok||||f", "2|b|-|failed|timed out|||"}},
        {"a byte order mark, columns in another order",
         "\xEF\xBB\xBFphrase,count\nq,12\n",
         {"0|q|12|ok||||"}},
        {"nothing at all", "", {}},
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

TEST(ReportRecords, RefusesWhatIsNoRecordSayingWhere) {
    const struct {
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"index\tphrase\tcount\n1\ta\t12x\n", "line 2: the count \"12x\" is not plain digits"},
        {"index\tphrase\tcount\n1\ta\n", "line 2: it has 2 fields where the header row has 3"},
        {"index,phrase,count,outcome\n1,a,5,ok\n2,b,,maybe\n",
         "line 3: the outcome \"maybe\" is none of ok, no count, failed, blocked"},
        {"phrase,count,outcome\na,,ok\n", "line 2: it is ok but has no count"},
        {"phrase,count,outcome\na,5,failed\n", "line 2: it has a count but is not ok"},
        {"phrase,count\n\"a,5\n", "line 2: a quoted field is not closed"},
        {"{\"phrase\":\"a\",\"count\":5}\n{\"phrase\":\"b\",\"count\":5\n",
         "line 2: it is not a JSON object"},
        {"{\"phrase\":\"a\",\"count\":-5}\n", "line 1: its count is not a whole number"},
        {"{\"phrase\":7,\"count\":5}\n", "line 1: its phrase is not a string"},
        {"{\"count\":5}\n", "line 1: it has no phrase"},
        {"index,count\n1,5\n", "line 1: the header row names no phrase column"},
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

TEST(ReportRecords, RunsAreOrderedByTheirTimeAndNamedByTheirFile) {
    TempDir folder;
    const auto later = folder.Write(
        "later.jsonl", "{\"phrase\":\"a\",\"count\":5,\"time\":\"2026-12-18T00:00:00Z\"}\n");
    const auto earlier =
        folder.Write("earlier.csv", "phrase,count,time\na,7,2026-12-17T23:59:59Z\n");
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
