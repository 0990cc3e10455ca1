// phrasecount-batch through its library entry, against the stand-in over loopback, with a
// pause that takes no time: the records of each format byte for byte, resuming, exit
// statuses and bad input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/exit_status.h"
#include "batch/terminal_text.h"
#include "gbk/to_utf8.h"
#include "lookup/error_text.h"
#include "lookup/search_host.h"
#include "lookup/verification.h"
#include "records/record.h"
#include "records/record_reading.h"
#include "tests/batch_support.h"
#include "tests/environment.h"
#include "tests/real_pages.h"

namespace phrasecount {
namespace {

using testing_support::kPages;
using testing_support::kPiece;
using testing_support::kRealPages;
using testing_support::kTime;
using testing_support::Page;
using testing_support::PageCase;
using testing_support::ReadAll;
using testing_support::ScriptedService;
using testing_support::TempDir;

// No time between phrases; SIGINT raised at the pause numbered `signal_at` (1-based), as
// a Ctrl+C during that pause would be.
class TestPause final : public Pause {
  public:
    int pauses = 0;
    int signal_at = 0;
    void Sleep(int milliseconds) override {
        EXPECT_EQ(milliseconds, 1000);
        if (++pauses == signal_at) std::raise(SIGINT);
    }
};

const std::string kFound = "\xD5\xD2\xB5\xBD\xCF\xE0\xB9\xD8";  // 找到相关
const std::string kFour = "\xCD\xAC\xB3\xF0\xB5\xD0\xE2\xE9";   // 同仇敌忾
const std::string kNotGbk = "\xFF\x80x\\\xB0";                  // ends on a lone lead byte
const std::string kControls = "ab\tc\x1B]0;T\x7F";

class BatchTest : public testing::Test {
  protected:
    TempDir dir;
    ScriptedService service;
    TestPause pause;
    std::string err;
    std::chrono::system_clock::time_point test_start = std::chrono::system_clock::now();

    void SetUp() override {
        service.pages[kFour] = "<p>" + kFound + kPages + "1,234" + kPiece + kTime + "0.1</p>";
        // An old page: 找到相关网页65篇 without 约, so the fragment is the page's head up to
        // 用时 (and its first byte, by the cut's rules), its lone LF made CR LF by the pane.
        service.pages["old"] = "<html>\n<title>old</title>\r\n" + kFound +
                               "\xCD\xF8\xD2\xB3"
                               "65" +
                               kPiece + kTime + "0.1</html>";
        service.pages["nolabel"] = "<html>nothing here</html>";
        // Control bytes of a phrase and of a page, which a terminal would obey.
        service.pages[kControls] =
            "<p>" + kFound + kPages + "7\x1B[2J\x07" + kPiece + kTime + "</p>";
        service.pages["fail"] = std::nullopt;
        service.pages[kNotGbk] = "<p>" + kFound + kPages + "12,345,678" + kPiece + kTime + "</p>";
    }

    // The text with each record's time "T", once it is checked to be a time of this test,
    // UTC to the second.
    std::string Untimed(const std::string& text) const {
        const std::string earliest = records::UtcTime(test_start);
        const std::string latest = records::UtcTime(std::chrono::system_clock::now());
        static const std::regex time(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)");
        std::string untimed;
        std::size_t last = 0;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), time);
             it != std::sregex_iterator(); ++it) {
            const std::string when = it->str();
            EXPECT_TRUE(earliest <= when && when <= latest) << when;
            untimed += text.substr(last, static_cast<std::size_t>(it->position()) - last) + "T";
            last = static_cast<std::size_t>(it->position() + it->length());
        }
        return untimed + text.substr(last);
    }

    // How the closing line ends when phrases of the list are left without a count.
    std::string Holes(int holes, const std::string& format, const std::filesystem::path& out,
                      const std::string& list, bool done = true) const {
        return "; " + std::to_string(holes) + (holes == 1 ? " phrase" : " phrases") +
               " without a count: phrasecount-batch --retry" +
               (format == "log" ? std::string() : " -f " + format) + " --host " + service.host() +
               " -o " + out.string() + " " + list +
               (holes == 1 ? " looks it up again" : " looks them up again") +
               (done ? "" : " and goes on");
    }

    std::string WritePhrases(const std::vector<std::string>& phrases, const char* name = "in.txt") {
        std::string text;
        for (const auto& phrase : phrases) text += phrase + "\r\n";
        return dir.Write(name, text).string();
    }

    // With the stand-in's host unless the arguments name one.
    int Run(std::vector<std::string> arguments, int input = 0, bool add_host = true) {
        if (add_host) arguments.push_back("--host=" + service.host());
        const auto err_path = dir.path() / "stderr";
        const int err_fd = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int status = batch::RunBatch(arguments, pause, {input, 1, err_fd});
        ::close(err_fd);
        err = ReadAll(err_path);
        return status;
    }
};

const std::vector<std::string> kTablePhrases = {kFour,     "old",  "nolabel",
                                                kControls, "fail", kNotGbk};

TEST_F(BatchTest, EachFormatWritesTheTableOfPagesByteForByte) {
    const std::string list = WritePhrases(kTablePhrases);
    const std::string h = service.host();
    const std::string no_count = "no count,the page states no count,T," + h;
    struct Case {
        const char* format;
        std::string expected;
    } cases[] = {
        {"log", kFour + ":" + kPages + "1,234" + kPiece + "\r\n" +
                    "old:<html>\r\n<title>old</title>\r\n" + kFound +
                    "\xCD\xF8\xD2\xB3"
                    "65" +
                    kPiece + "\xD3\r\n" + "nolabel:\r\n" + kControls + ":" + kPages +
                    "7\x1B[2J\x07" + kPiece + "\r\n" + "fail:\r\n" + kNotGbk + ":" + kPages +
                    "12,345,678" + kPiece + "\r\n"},
        {"tsv",
         "index\tphrase\tcount\toutcome\treason\ttime\thost\tfragment\n"
         "1\t同仇敌忾\t1234\tok\t\tT\t" +
             h +
             "\t网页约1,234篇\n"
             "2\told\t65\tok\t\tT\t" +
             h +
             "\t<html>\\r\\n<title>old</title>\\r\\n找到相关网页65篇\\xD3\n"
             "3\tnolabel\t\tno count\tthe page states no count\tT\t" +
             h +
             "\t\n"
             "4\tab\\tc\\x1B]0;T\\x7F\t\tno count\tthe page states no count\tT\t" +
             h +
             "\t网页约7\\x1B[2J\\x07篇\n"
             "5\tfail\t\tfailed\tthe server answered 404\tT\t" +
             h +
             "\t\n"
             "6\t\\xFF\\x80x\\\\\\xB0\t12345678\tok\t\tT\t" +
             h + "\t网页约12,345,678篇\n"},
        {"jsonl",
         R"({"index":1,"phrase":"同仇敌忾","count":1234,"outcome":"ok","reason":"","time":"T","host":")" +
             h +
             R"(","fragment":"网页约1,234篇"})"
             "\n"
             R"({"index":2,"phrase":"old","count":65,"outcome":"ok","reason":"","time":"T","host":")" +
             h +
             R"(","fragment":"<html>\r\n<title>old</title>\r\n找到相关网页65篇\\xD3"})"
             "\n"
             R"({"index":3,"phrase":"nolabel","count":null,"outcome":"no count","reason":"the page states no count","time":"T","host":")" +
             h +
             R"(","fragment":""})"
             "\n"
             R"({"index":4,"phrase":"ab\tc\u001b]0;T)"
             "\x7F"
             R"(","count":null,"outcome":"no count","reason":"the page states no count","time":"T","host":")" +
             h +
             R"(","fragment":"网页约7\u001b[2J\u0007篇"})"
             "\n"
             R"({"index":5,"phrase":"fail","count":null,"outcome":"failed","reason":"the server answered 404","time":"T","host":")" +
             h +
             R"(","fragment":""})"
             "\n"
             R"({"index":6,"phrase":"\\xFF\\x80x\\\\\\xB0","count":12345678,"outcome":"ok","reason":"","time":"T","host":")" +
             h +
             R"(","fragment":"网页约12,345,678篇"})"
             "\n"},
        {"csv",
         "\xEF\xBB\xBFindex,phrase,count,outcome,reason,time,host,fragment\r\n"
         "1,同仇敌忾,1234,ok,,T," +
             h +
             ",\"网页约1,234篇\"\r\n"
             "2,old,65,ok,,T," +
             h +
             ",\"<html>\r\n<title>old</title>\r\n找到相关网页65篇\\xD3\"\r\n"
             "3,nolabel,," +
             no_count +
             ",\r\n"
             "4,ab\tc\\x1B]0;T\\x7F,," +
             no_count +
             ",网页约7\\x1B[2J\\x07篇\r\n"
             "5,fail,,failed,the server answered 404,T," +
             h +
             ",\r\n"
             "6,\\xFF\\x80x\\\\xB0,12345678,ok,,T," +
             h + ",\"网页约12,345,678篇\"\r\n"},
    };
    // Why each phrase without a count has none, and the run summed up; the list was done,
    // but a fetch failed: status 3.
    const std::string said =
        "phrasecount-batch: phrase 3 \"nolabel\": the page states no count.\n"
        "phrasecount-batch: phrase 4 \"ab\\x09c\\x1B]0;T\\x7F\": the page states no count.\n"
        "phrasecount-batch: phrase 5 \"fail\": the server answered 404.\n"
        "phrasecount-batch: 6 of 6 phrases done: 3 counted, 2 no count, 1 failed, 0 blocked";
    for (const Case& c : cases) {
        const auto out = dir.path() / (std::string("out.") + c.format);
        EXPECT_EQ(Run({list, "--format", c.format, "--output", out.string()}), 3) << err;
        EXPECT_EQ(Untimed(ReadAll(out)), c.expected) << c.format;
        EXPECT_EQ(err, said + Holes(3, c.format, out, list) + "\n") << c.format;
    }
    EXPECT_EQ(pause.pauses, 24);
    EXPECT_EQ(Run({list, "--quiet", "-o", (dir.path() / "quiet").string()}), 3);
    EXPECT_EQ(err, "");
}

TEST(BatchText, GbkBecomesUtf8AndEveryOtherByteAnEscape) {
    struct Case {
        std::string gbk;
        std::string tsv;   // with the breaks escaped
        std::string json;  // breaks as they are
    } cases[] = {
        {"", "", ""},
        {"plain ascii", "plain ascii", "plain ascii"},
        {"\xCD\xF8\xD2\xB3", "网页", "网页"},
        {"\x81\x40", "丂", "丂"},                  // the first pair of the code page
        {"\xB0\x5C", "癨", "癨"},                  // a trail byte that is a backslash
        {"\x80\xFF", "\\x80\\xFF", "\\x80\\xFF"},  // ICU would give € and U+F8F5
        {"\xB0"
         "0",
         "\\xB00", "\\xB00"},           // a lead byte before a digit
        {"x\xB0", "x\\xB0", "x\\xB0"},  // a lead byte at the end
        {"a\\b", "a\\\\b", "a\\\\b"},
        {"\t\r\n", "\\t\\r\\n", "\t\r\n"},
        {std::string("\0\x01\x1B\x07\x1F\x7F", 6), "\\x00\\x01\\x1B\\x07\\x1F\\x7F",
         std::string("\0\x01\x1B\x07\x1F\x7F", 6)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GbkToUtf8(c.gbk, GbkEscapes::BytesAndBreaks), c.tsv) << c.gbk;
        EXPECT_EQ(GbkToUtf8(c.gbk, GbkEscapes::Bytes), c.json) << c.gbk;
    }
}

// The log format on a terminal: the locale's character set, no byte that steers it.
TEST(BatchText, TerminalTextShowsGbkInTheLocalesCharsetWithControlBytesEscaped) {
    const std::string line = "\xCD\xF8\xD2\xB3\x1b[2J\a\r\n<b>\x80\\\tx\ry\n\x7F";
    struct Case {
        const char* codeset;
        std::string shown;
    } cases[] = {
        {"UTF-8", "网页\\x1B[2J\\x07\n<b>\\x80\\\\\\x09x\\x0Dy\n\\x7F"},
        {"utf8", "网页\\x1B[2J\\x07\n<b>\\x80\\\\\\x09x\\x0Dy\n\\x7F"},
        {"GB18030", "\xCD\xF8\xD2\xB3\\x1B[2J\\x07\n<b>\x80\\\\\\x09x\\x0Dy\n\\x7F"},
        {"ANSI_X3.4-1968", "\\xCD\\xF8\\xD2\\xB3\\x1B[2J\\x07\n<b>\\x80\\\\\\x09x\\x0Dy\n\\x7F"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(batch::TerminalText(line, c.codeset), c.shown) << c.codeset;
}

// Stopped by a signal in the second pause, the run has two records (the next fetch does
// not start); --resume then gives the same file as one run, also when the last record was
// cut short.
TEST_F(BatchTest, ResumeAfterAStopGivesTheFileOfOneRun) {
    std::vector<std::string> phrases = kTablePhrases;
    for (int i = 0; i < 4; ++i) phrases.push_back("more" + std::to_string(i));
    const std::string list = WritePhrases(phrases);
    for (const char* format : {"log", "tsv", "jsonl", "csv"}) {
        const auto whole = dir.path() / "whole";
        ASSERT_EQ(Run({list, "-f", format, "-o", whole.string()}), 3) << err;

        for (const std::size_t cut : {std::size_t{0}, std::size_t{3}}) {
            const auto part = dir.path() / "part";
            pause = TestPause{};
            pause.signal_at = 2;
            EXPECT_EQ(Run({list, "-f", format, "-o", part.string()}), 130) << err;
            EXPECT_EQ(err.substr(err.rfind("phrasecount-batch: ")),
                      "phrasecount-batch: stopped; 2 of 10 phrases done: 2 counted, 0 no count, "
                      "0 failed, 0 blocked; go on with --resume\n")
                << err;
            const std::string stopped = ReadAll(part);
            EXPECT_LT(stopped.size(), ReadAll(whole).size());
            EXPECT_EQ(Untimed(ReadAll(whole)).compare(0, Untimed(stopped).size(), Untimed(stopped)),
                      0)
                << format;
            EXPECT_EQ(pause.pauses, 2) << format;
            dir.Write("part", stopped.substr(0, stopped.size() - cut));

            pause = TestPause{};
            EXPECT_EQ(Run({list, "-f", format, "-o", part.string(), "--resume"}), 3) << err;
            // The counts are the resumed run's own, and the line says so.
            EXPECT_NE(err.find(cut == 0 ? "10 of 10 phrases done (2 before this run); this run: "
                                        : "10 of 10 phrases done (1 before this run); this run: "),
                      std::string::npos)
                << err;
            EXPECT_EQ(Untimed(ReadAll(part)), Untimed(ReadAll(whole))) << format << " cut " << cut;
            EXPECT_EQ(pause.pauses, cut == 0 ? 8 : 9) << format << " cut " << cut;
        }
        // A finished file: nothing left to look up.
        pause = TestPause{};
        EXPECT_EQ(Run({list, "-f", format, "-o", whole.string(), "--resume"}), 0) << err;
        EXPECT_EQ(pause.pauses, 0);
        EXPECT_EQ(err,
                  "phrasecount-batch: 10 of 10 phrases done (10 before this run); this run: 0 "
                  "counted, 0 no count, 0 failed, 0 blocked" +
                      Holes(3, format, whole, list) + "\n");
    }
}

// Whatever a kill or a full disk left (the file cut at any byte, the log's marks file
// whole, cut at the same record, cut inside a mark, or gone), resuming gives the file of
// one run. The log's fragments hold CR LF, and lines that begin with the next phrase and a
// colon, so only the marks can say where a log record ends.
TEST_F(BatchTest, ResumeFromEveryCutGivesTheFileOfOneRun) {
    service.pages["a"] = "<html>\nb:one\r\n\xCD\xF8\xD2\xB3" + std::string("65") + kPiece + kTime;
    service.pages["b"] = "\r\nc:\r\n\r\n" + kPages + "7" + kPiece + kTime;
    service.pages["c"] = std::nullopt;
    const std::string list = WritePhrases({"a", "b", "c", "d"});
    const auto part = dir.path() / "part";
    const auto part_marks = dir.path() / "part.resume";
    for (const std::string format : {"log", "tsv", "jsonl", "csv"}) {
        const auto whole = dir.path() / "whole";
        ASSERT_EQ(Run({list, "-f", format, "-o", whole.string()}), 3) << err;  // c fails
        const std::string reference = ReadAll(whole);
        const bool log = format == "log";
        const std::string marks = log ? ReadAll(dir.path() / "whole.resume") : "";
        if (log) {
            ASSERT_NE(reference.find("\r\nb:one\r\n"), std::string::npos) << reference;
            ASSERT_NE(reference.find("\r\nc:\r\n"), std::string::npos) << reference;
        }

        for (std::size_t cut = 0; cut <= reference.size(); ++cut) {
            // The marks of the records whole within the cut, as a kill leaves them.
            std::size_t marks_within = 0;
            for (std::size_t lf; (lf = marks.find('\n', marks_within)) != std::string::npos;
                 marks_within = lf + 1) {
                const std::size_t space = marks.find(' ', marks_within);
                if (std::stoull(marks.substr(space + 1)) > cut) break;
            }
            const std::string next_half =
                marks.substr(marks_within, (marks.find('\n', marks_within) - marks_within) / 2);
            const std::vector<std::optional<std::string>> variants =
                log ? std::vector<std::optional<std::string>>{marks, marks.substr(0, marks_within),
                                                              marks.substr(0, marks_within) +
                                                                  next_half,
                                                              std::nullopt}
                    : std::vector<std::optional<std::string>>{std::nullopt};
            for (std::size_t v = 0; v < variants.size(); ++v) {
                dir.Write("part", reference.substr(0, cut));
                std::filesystem::remove(part_marks);
                if (variants[v]) dir.Write("part.resume", *variants[v]);
                pause = TestPause{};
                // 3 when the failing phrase is looked up again, 5 when a page without a
                // count is.
                const int status = Run({list, "-f", format, "-o", part.string(), "--resume"});
                EXPECT_TRUE(status == 0 || status == 3 || status == 5) << status << err;
                EXPECT_EQ(Untimed(ReadAll(part)), Untimed(reference))
                    << format << " cut " << cut << " marks " << v;
                if (log) {
                    EXPECT_EQ(ReadAll(part_marks), marks) << "cut " << cut << " marks " << v;
                }
            }
        }
    }
}

TEST_F(BatchTest, ResumeRefusesAFileOfAnotherListOrFormat) {
    const std::string list = WritePhrases({"a", "b", "c", "d", "e"});
    const std::string other = WritePhrases({"x", "b", "c", "d", "e"}, "other.txt");
    const auto out = dir.path() / "out";
    pause.signal_at = 1;
    ASSERT_EQ(Run({list, "-f", "tsv", "-o", out.string()}), 130);
    const std::string kept = ReadAll(out);
    pause = TestPause{};
    const std::string other_list = "It does not hold the records of this phrase list";
    const std::string other_format = "It does not hold records of this format";
    const struct {
        std::string list;
        const char* format;
        std::string why;
    } cases[] = {{other, "tsv", other_list},
                 {list, "jsonl", other_format},
                 {list, "log", other_list},
                 {list, "csv", other_format}};
    for (const auto& c : cases) {
        EXPECT_EQ(Run({c.list, "-f", c.format, "-o", out.string(), "--resume"}), 2) << c.format;
        EXPECT_EQ(err, "phrasecount-batch: Cannot resume from file \"" + out.string() + "\". " +
                           c.why + ".\n")
            << c.format;
        EXPECT_EQ(ReadAll(out), kept);
    }
    // A file that is not there yet: the run starts at the first phrase.
    const auto fresh = dir.path() / "fresh";
    EXPECT_EQ(Run({list, "-f", "tsv", "-o", fresh.string(), "--resume"}), 0) << err;
    EXPECT_EQ(ReadAll(fresh).substr(0, 6), "index\t");
}

// An output of the shape before outcome, reason, time and host were fields of their own is
// refused, saying so, and left as it is: appending records of another shape would make a
// file no reader takes whole.
TEST_F(BatchTest, ResumeRefusesAnOutputOfTheOlderShape) {
    const std::string list = WritePhrases({"a", "b"});
    const auto out = dir.path() / "old";
    const auto marks = dir.path() / "old.resume";
    const struct {
        const char* format;
        std::string file;
        std::string marks;
    } cases[] = {
        {"tsv", "index\tphrase\tcount\tfragment\toutcome\n1\ta\t5\tx\tok\n", ""},
        {"csv", "index,phrase,count,fragment,outcome\r\n1,a,5,x,ok\r\n", ""},
        {"jsonl",
         R"({"index":1,"phrase":"a","count":5,"fragment":"x","outcome":"ok"})"
         "\n",
         ""},
        {"log", "a:x\r\n", "1 5 0123456789abcdef\n"},
    };
    for (const auto& c : cases) {
        dir.Write("old", c.file);
        std::filesystem::remove(marks);
        if (!c.marks.empty()) dir.Write("old.resume", c.marks);
        EXPECT_EQ(Run({list, "-f", c.format, "-o", out.string(), "--resume"}), 2) << c.format;
        EXPECT_EQ(err, "phrasecount-batch: Cannot resume from file \"" + out.string() +
                           "\". It holds records of the older shape (index, phrase, count, "
                           "fragment, outcome) without the reason, time and host of each; write "
                           "the records of this list to a new file.\n")
            << c.format;
        EXPECT_EQ(ReadAll(out), c.file) << c.format;
        if (!c.marks.empty()) {
            EXPECT_EQ(ReadAll(marks), c.marks);
        }
    }
    EXPECT_EQ(service.server().requests().size(), 0u);
}

// A phrase with control bytes is matched by its escaped field, so resume goes on after it.
TEST_F(BatchTest, ResumeGoesOnAfterAPhraseWithControlBytes) {
    const std::string list = WritePhrases({kControls, "old"});
    for (const char* format : {"tsv", "jsonl"}) {
        const auto out = dir.path() / "out";
        ASSERT_EQ(Run({list, "-f", format, "-o", out.string()}), 5) << err;  // no count
        const std::string whole = ReadAll(out);
        // The file up to the end of the first phrase's record (after the Tsv's header).
        const std::size_t first =
            whole.find('\n', std::string_view(format) == "tsv" ? whole.find('\n') + 1 : 0);
        dir.Write("out", whole.substr(0, first + 1));
        pause = TestPause{};
        EXPECT_EQ(Run({list, "-f", format, "-o", out.string(), "--resume"}), 0) << err;
        EXPECT_EQ(Untimed(ReadAll(out)), Untimed(whole)) << format;
        EXPECT_EQ(pause.pauses, 1) << format;
    }
}

// The service's verification page as it answers a search (status 200), and a redirect to it.
standin::Answer VerificationPage() {
    return standin::Answer(standin::WithLength("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n",
                                               Page("verify_2020_utf8.html")));
}
std::string VerificationAddress() {
    std::string location = Page("verify_2020_redirect.txt");
    location.pop_back();
    return location;
}
standin::Answer RedirectToVerification() {
    return standin::Answer(standin::WithLength(
        "HTTP/1.1 302 Found\r\nLocation: " + VerificationAddress() + "\r\n", ""));
}

// The records of a file split into their lines; the pages of these tests have no line
// break of their own, so each record is one line in every format.
std::vector<std::string> Lines(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t next = text.find(end, pos) + end.size();
        lines.push_back(text.substr(pos, next - pos));
        pos = next;
    }
    return lines;
}

std::string Counted(const std::string& count) {
    return "<p>" + kFound + kPages + count + kPiece + kTime + "</p>";
}

// --retry looks up exactly the phrases whose record has no count (failed, blocked, no
// count), and no other, into the same file: then the file is what one run that got every
// count writes, one record per phrase in list order, in every format. A retry stopped
// part way keeps what it got and goes on where it ended.
TEST_F(BatchTest, RetryFillsTheHolesOfTheFileAndLooksUpNothingElse) {
    const std::string list = WritePhrases({"a", "b", "c", "d", "e"});
    for (const std::string format : {"log", "tsv", "jsonl", "csv"}) {
        service.pages = {{"a", Counted("1,234")},
                         {"b", std::nullopt},
                         {"c", "<html>nothing here</html>"},
                         {"e", Counted("5")}};
        service.answers["d"] = VerificationPage();
        const auto out = dir.path() / ("out." + format);
        pause = TestPause{};
        ASSERT_EQ(Run({list, "-f", format, "-o", out.string()}), 3) << err;

        // Now the holes have counts, and "a", asked again, would fail.
        service.answers.clear();
        service.pages = {{"a", std::nullopt},
                         {"b", Counted("2")},
                         {"c", Counted("3")},
                         {"d", Counted("4")},
                         {"e", Counted("5")}};
        const std::size_t asked = service.server().requests().size();
        pause = TestPause{};
        pause.signal_at = 1;  // Ctrl+C once "b" is done
        EXPECT_EQ(Run({list, "-f", format, "-o", out.string(), "--retry"}), 130) << err;
        EXPECT_EQ(err.substr(err.rfind("phrasecount-batch: ")),
                  "phrasecount-batch: stopped; 5 of 5 phrases done (4 before this run); this "
                  "run: 1 counted, 0 no count, 0 failed, 0 blocked" +
                      Holes(2, format, out, list) + "\n")
            << format;
        pause = TestPause{};
        EXPECT_EQ(Run({list, "-f", format, "-o", out.string(), "--retry"}), 0) << err;
        EXPECT_EQ(err,
                  "phrasecount-batch: 5 of 5 phrases done (3 before this run); this run: 2 "
                  "counted, 0 no count, 0 failed, 0 blocked\n")
            << format;
        EXPECT_EQ(service.server().requests().size() - asked, 3u) << format;

        service.pages["a"] = Counted("1,234");
        const auto whole = dir.path() / ("whole." + format);
        pause = TestPause{};
        ASSERT_EQ(Run({list, "-f", format, "-o", whole.string()}), 0) << err;
        EXPECT_EQ(Untimed(ReadAll(out)), Untimed(ReadAll(whole))) << format;
        if (format == "log") {
            EXPECT_EQ(ReadAll(dir.path() / "out.log.resume"),
                      ReadAll(dir.path() / "whole.log.resume"));
        }
        EXPECT_FALSE(std::filesystem::exists(dir.path() / ("out." + format + ".merged")));
    }
}

// A phrase that gets no count again keeps its place; what was counted is never looked up
// again, so never lost; the closing line says what is left and how to fill it.
TEST_F(BatchTest, RetryThatGetsNoCountAgainLosesNothingAndSaysWhatIsLeft) {
    const std::string list = WritePhrases({"a", "b", "c"});
    for (const std::string format : {"log", "tsv", "jsonl", "csv"}) {
        service.pages = {{"a", Counted("7")}, {"b", std::nullopt}, {"c", Counted("8")}};
        const auto out = dir.path() / ("again." + format);
        ASSERT_EQ(Run({list, "-f", format, "-o", out.string()}), 3) << err;
        const std::string end = format == "csv" || format == "log" ? "\r\n" : "\n";
        const std::vector<std::string> before = Lines(ReadAll(out), end);
        service.pages["a"] = service.pages["c"] = std::nullopt;
        EXPECT_EQ(Run({list, "-f", format, "-o", out.string(), "--retry"}), 3) << err;
        EXPECT_EQ(err.substr(err.rfind("phrasecount-batch: ")),
                  "phrasecount-batch: 3 of 3 phrases done (2 before this run); this run: 0 "
                  "counted, 0 no count, 1 failed, 0 blocked" +
                      Holes(1, format, out, list) + "\n")
            << format;
        const std::vector<std::string> after = Lines(ReadAll(out), end);
        ASSERT_EQ(after.size(), before.size()) << format;
        for (std::size_t i = 0; i < after.size(); ++i) {
            // "b"'s record, the last but one, is the new one (its time may differ); the
            // others are untouched.
            if (i == after.size() - 2)
                EXPECT_EQ(Untimed(after[i]), Untimed(before[i])) << format;
            else
                EXPECT_EQ(after[i], before[i]) << format;
        }
    }
}

// A retry killed before it put its records in list order leaves the holes' new records
// after the others (and, for a log, maybe a merged file beside it): a later --resume or
// --retry takes each phrase's best record, looks nothing up and writes the file of one
// run. A log whose merge a kill cut between its two steps is completed.
TEST_F(BatchTest, AFileLeftByAKilledRetryReadsAsItsBestRecords) {
    const std::string list = WritePhrases({"a", "b", "c"});
    for (const std::string format : {"log", "tsv", "jsonl", "csv"}) {
        const bool log = format == "log";
        const std::string end = format == "csv" || log ? "\r\n" : "\n";
        service.pages = {{"a", Counted("7")}, {"b", std::nullopt}, {"c", Counted("8")}};
        const auto out = dir.path() / ("killed." + format);
        ASSERT_EQ(Run({list, "-f", format, "-o", out.string()}), 3) << err;
        service.pages["b"] = Counted("9");
        const auto whole = dir.path() / ("whole." + format);
        ASSERT_EQ(Run({list, "-f", format, "-o", whole.string()}), 0) << err;

        // "b"'s record of the whole run appended, as the killed retry left it.
        const std::vector<std::string> records = Lines(ReadAll(whole), end);
        const std::string appended = records[records.size() - 2];
        std::string killed = ReadAll(out) + appended;
        dir.Write("killed." + format, killed);
        if (log) {
            dir.Write("killed.log.resume",
                      ReadAll(dir.path() / "killed.log.resume") +
                          records::RecordMark(2, killed.size(), 1, appended, records::Outcome::Ok));
        }
        dir.Write("killed." + format + ".merged", "half a merged fi");
        if (log) dir.Write("killed.log.resume.merged", "1 5 1");
        service.pages.clear();  // nothing may be looked up
        const std::size_t asked = service.server().requests().size();
        EXPECT_EQ(Run({list, "-f", format, "-o", out.string(), "--retry"}), 0) << err;
        EXPECT_EQ(service.server().requests().size(), asked) << format;
        EXPECT_EQ(Untimed(ReadAll(out)), Untimed(ReadAll(whole))) << format;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / ("killed." + format + ".merged")));
        if (!log) continue;
        const std::string merged_marks = ReadAll(dir.path() / "killed.log.resume");
        EXPECT_EQ(merged_marks, ReadAll(dir.path() / "whole.log.resume"));

        // Killed between the log's step and its marks': the log merged, the marks not yet.
        dir.Write("killed.log.resume", "1 7 1 0123456789abcdef ok\n");
        dir.Write("killed.log.resume.merged", merged_marks);
        const std::string merged = ReadAll(out);
        EXPECT_EQ(Run({list, "-o", out.string(), "--resume"}), 0) << err;
        EXPECT_EQ(service.server().requests().size(), asked);
        EXPECT_EQ(ReadAll(out), merged);
        EXPECT_EQ(ReadAll(dir.path() / "killed.log.resume"), merged_marks);
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "killed.log.resume.merged"));
    }
}

// After the list was edited, a record stands only where it is the record of the phrase at
// its index, in every format: the log's record of "a:b" is not that of an edited "a". What
// is left out is said, those phrases are looked up, and the file is that of one run of the
// edited list.
TEST_F(BatchTest, ResumeKeepsOnlyTheRecordsOfTheirPhrasesAndSaysWhatItLeavesOut) {
    service.pages = {{"a:b", Counted("1")},
                     {"a", Counted("2")},
                     {"c", Counted("3")},
                     {"d", Counted("4")},
                     {"x", Counted("5")}};
    const std::string first = WritePhrases({"a:b", "c", "d"}, "first.txt");
    const std::string edited = WritePhrases({"a", "c", "x"}, "edited.txt");
    for (const std::string format : {"log", "tsv", "jsonl", "csv"}) {
        const auto out = dir.path() / ("edited." + format);
        ASSERT_EQ(Run({first, "-f", format, "-o", out.string()}), 0) << err;
        const std::size_t asked = service.server().requests().size();
        pause = TestPause{};
        EXPECT_EQ(Run({edited, "-f", format, "-o", out.string(), "--resume"}), 0) << err;
        EXPECT_EQ(err.substr(0, err.find('\n') + 1),
                  "phrasecount-batch: \"" + out.string() +
                      "\": 2 records are not those of the phrases at their indexes in this list "
                      "(the first: record 1); left out, and their phrases looked up again\n")
            << format;
        EXPECT_EQ(service.server().requests().size() - asked, 2u) << format;
        const auto whole = dir.path() / ("whole." + format);
        ASSERT_EQ(Run({edited, "-f", format, "-o", whole.string()}), 0) << err;
        EXPECT_EQ(Untimed(ReadAll(out)), Untimed(ReadAll(whole))) << format;
        if (format == "log") {
            EXPECT_EQ(ReadAll(dir.path() / "edited.log.resume"),
                      ReadAll(dir.path() / "whole.log.resume"));
        }
    }
}

// Each real page served as the answer to its own phrase: the count of its label, whatever
// the era, the encoding or the decoys; a verification page and a redirect to it are
// "blocked", counted as failures but not ending the run one at a time.
TEST_F(BatchTest, PagesOfEveryEraGiveTheirCountsAndVerificationIsBlocked) {
    std::vector<std::string> phrases;
    for (const PageCase& c : kRealPages) {
        phrases.push_back(c.file);
        service.pages[c.file] = Page(c.file);
    }
    service.answers["redirect"] = RedirectToVerification();
    phrases.push_back("redirect");
    const std::string list = WritePhrases(phrases);
    const auto out = dir.path() / "out.jsonl";
    EXPECT_NE(Run({list, "-f", "jsonl", "-o", out.string()}), batch::ExitVerification) << err;

    const std::string host = R"(,"time":"T","host":")" + service.host() + R"(",)";
    const std::string blocked_page =
        R"x("count":null,"outcome":"blocked","reason":"the service asks for verification (百度安全验证)")x" +
        host + R"("fragment":""})";
    const std::string blocked_redirect =
        R"("count":null,"outcome":"blocked","reason":"the server answered 302, to a verification page: )" +
        VerificationAddress() + "\"" + host + R"("fragment":""})";
    std::string expected;
    for (std::size_t i = 0; i < std::size(kRealPages); ++i) {
        const PageCase& c = kRealPages[i];
        const std::string head =
            R"({"index":)" + std::to_string(i + 1) + R"(,"phrase":")" + c.file + "\",";
        if (!c.count) {
            expected += head + blocked_page + "\n";
            continue;
        }
        // Only the GBK pages of the old label have a fragment: the log keeps its cut.
        const std::string text = Untimed(ReadAll(out));
        const std::size_t line = text.find(head);
        ASSERT_NE(line, std::string::npos) << c.file;
        const std::size_t fragment = text.find(R"("fragment":)", line);
        expected += head + R"("count":)" + std::to_string(*c.count) +
                    R"(,"outcome":"ok","reason":"")" + host +
                    text.substr(fragment, text.find('\n', fragment) - fragment + 1);
    }
    expected += R"({"index":)" + std::to_string(std::size(kRealPages) + 1) +
                R"(,"phrase":"redirect",)" + blocked_redirect + "\n";
    EXPECT_EQ(Untimed(ReadAll(out)), expected);

    // The log keeps the fragment exactly: the old page's cut, from 网页约 to 用时.
    const auto log = dir.path() / "out.log";
    EXPECT_NE(Run({list, "-o", log.string()}), batch::ExitVerification);
    EXPECT_EQ(ReadAll(log).substr(0, ReadAll(log).find("\r\n")),
              "count_2008_gbk.html:" + kPages + "4,710,000" + kPiece + "\xA3\xAC");  // ，

    // The TSV writes the count as plain digits, "blocked" in the outcome column and why in
    // the reason's.
    const auto tsv = dir.path() / "out.tsv";
    EXPECT_NE(Run({list, "-f", "tsv", "-o", tsv.string()}), batch::ExitVerification);
    const std::string rows = ReadAll(tsv);
    EXPECT_NE(rows.find("\n5\tcount_2015_utf8.html\t100000000\tok\t\t"), std::string::npos) << rows;
    EXPECT_NE(rows.find("\n8\tverify_2020_utf8.html\t\tblocked\tthe service asks for "
                        "verification (百度安全验证)\t"),
              std::string::npos)
        << rows;
}

// The results page's title repeats the phrase: phrases that name the verification page get
// their counts, and three of them in a row do not end the run as verification would.
TEST_F(BatchTest, PhrasesThatNameTheVerificationPageGetTheirCounts) {
    const std::string verification(kVerificationTitle);
    const std::vector<std::string> phrases = {
        verification + "\xC2\xEB",                          // 百度安全验证码
        verification + "\xD4\xF5\xC3\xB4\xB9\xD8\xB1\xD5",  // 百度安全验证怎么关闭
        verification};
    const auto out = dir.path() / "out.tsv";
    EXPECT_EQ(Run({WritePhrases(phrases), "-f", "tsv", "-o", out.string()}), 0) << err;
    const std::string rows = ReadAll(out);
    for (const std::string& phrase : phrases)
        EXPECT_NE(rows.find("\t" + std::to_string(standin::CountFor(phrase)) + "\t"),
                  std::string::npos)
            << rows;
    EXPECT_EQ(rows.find("blocked"), std::string::npos) << rows;
    EXPECT_EQ(service.server().requests().size(), 3u);
}

// Three verification pages in a row end the run politely: nothing more is asked of the
// service, standard error says what to do, and the status is 4. One ordinary page between
// them starts the count again.
TEST_F(BatchTest, VerificationPagesInARowEndTheRunWithStatusFour) {
    service.answers["v1"] = VerificationPage();
    service.answers["v2"] = RedirectToVerification();
    service.answers["v3"] = VerificationPage();
    service.answers["v4"] = VerificationPage();
    service.answers["v5"] = RedirectToVerification();
    const std::string list = WritePhrases({"v1", "v2", "ok", "v3", "v4", "v5", "after", "last"});
    const auto out = dir.path() / "out.tsv";
    EXPECT_EQ(Run({list, "-f", "tsv", "-o", out.string()}), batch::ExitVerification);
    const std::string rows = ReadAll(out);
    EXPECT_NE(rows.find("\n6\tv5\t\tblocked\t"), std::string::npos) << rows;
    EXPECT_EQ(rows.find("\n7\t"), std::string::npos) << rows;
    EXPECT_EQ(service.server().requests().size(), 6u);
    EXPECT_EQ(pause.pauses, 5);  // none after the run ended
    EXPECT_NE(err.find("asking for verification"), std::string::npos) << err;
    EXPECT_NE(err.find("Open " + VerificationAddress() + " in a browser"), std::string::npos)
        << err;

    // Where the list ends with them, the list was looked up: not the verification status.
    const auto log = dir.path() / "out.log";
    EXPECT_NE(Run({WritePhrases({"ok", "v3", "v4", "v1"}), "-o", log.string()}),
              batch::ExitVerification);
    EXPECT_EQ(ReadAll(log).substr(ReadAll(log).find("\r\nv3")), "\r\nv3:\r\nv4:\r\nv1:\r\n");
}

// The reason for a blocked phrase quotes the verification page's title: standard error
// shows it in the terminal's character set, as it shows the phrase, never as raw GBK.
TEST_F(BatchTest, TheBlockedReasonIsShownInTheLocalesCharacterSet) {
    service.answers["v"] = VerificationPage();
    const std::string list = WritePhrases({"v"});
    const char* const before = std::getenv("LC_ALL");
    const std::string kept = before == nullptr ? "" : before;
    const struct {
        const char* locale;
        std::string title;
    } cases[] = {
        {"C.UTF-8", "百度安全验证"},
        {"C", "\\xB0\\xD9\\xB6\\xC8\\xB0\\xB2\\xC8\\xAB\\xD1\\xE9\\xD6\\xA4"},
    };
    for (const auto& c : cases) {
        ::setenv("LC_ALL", c.locale, 1);
        EXPECT_EQ(Run({list, "-o", (dir.path() / "out").string()}), 3);
        EXPECT_EQ(err.substr(0, err.find('\n') + 1),
                  "phrasecount-batch: phrase 1 \"v\": the service asks for verification (" +
                      c.title + ")\n")
            << c.locale;
    }
    if (before == nullptr)
        ::unsetenv("LC_ALL");
    else
        ::setenv("LC_ALL", kept.c_str(), 1);
}

TEST_F(BatchTest, TheTenthFailureEndsTheRunWithStatusOne) {
    std::vector<std::string> phrases(12, "fail");
    const auto out = dir.path() / "out";
    EXPECT_EQ(Run({WritePhrases(phrases), "-o", out.string()}), 1);
    std::string expected;
    for (int i = 0; i < 10; ++i) expected += "fail:\r\n";
    EXPECT_EQ(ReadAll(out), expected);
    EXPECT_EQ(err.substr(err.rfind("phrasecount-batch: ")),
              "phrasecount-batch: ended at the tenth failure; 10 of 12 phrases done: 0 counted, "
              "0 no count, 10 failed, 0 blocked" +
                  Holes(10, "log", out, (dir.path() / "in.txt").string(), false) + "\n");
    // Every phrase failed, but fewer than ten: the list is done, and a script can tell.
    phrases.resize(9);
    EXPECT_EQ(Run({WritePhrases(phrases), "-o", out.string()}), 3);
    phrases = {"old", "fail", "old"};
    EXPECT_EQ(Run({WritePhrases(phrases), "-o", out.string()}), 3);
    phrases = {"old"};
    EXPECT_EQ(Run({WritePhrases(phrases), "-o", out.string()}), 0);
}

// Where two endings meet, which one the exit status and the summary tell.
TEST(BatchEnding, EachEndHasItsExitStatus) {
    using End = batch::RunSummary::End;
    struct Case {
        const char* name;
        long long failed, blocked, no_count;
        bool list_done, asked_to_verify;
        int signal;
        int status;
        End end;
    };
    const Case cases[] = {
        {"the list done", 0, 0, 0, true, false, 0, 0, End::ListDone},
        {"the list done, some failed", 8, 1, 0, true, false, 0, 3, End::ListDone},
        {"the list done, some pages without a count", 0, 0, 2, true, false, 0, 5, End::ListDone},
        {"the list done, some failed, some without a count", 1, 0, 2, true, false, 0, 3,
         End::ListDone},
        {"the tenth failure on the last phrase", 10, 0, 0, true, false, 0, 1, End::FailureLimit},
        {"the tenth failure is the third verification page", 7, 3, 0, false, true, 0, 1,
         End::FailureLimit},
        {"verification pages", 0, 3, 0, false, true, 0, 4, End::Verification},
        {"verification pages to the list's end", 0, 3, 0, true, true, 0, 3, End::ListDone},
        {"Ctrl+C", 1, 0, 0, false, false, 2, 130, End::Stopped},
        {"SIGTERM", 0, 0, 0, false, false, 15, 143, End::Stopped},
        {"a stop after the last phrase", 0, 0, 0, true, false, 2, 0, End::ListDone},
    };
    for (const Case& c : cases) {
        batch::RunSummary run;
        run.failed = c.failed;
        run.blocked = c.blocked;
        run.no_count = c.no_count;
        run.list_done = c.list_done;
        run.asked_to_verify = c.asked_to_verify;
        run.signal = c.signal;
        EXPECT_EQ(batch::ExitStatusOf(run), c.status) << c.name;
        EXPECT_EQ(batch::EndOf(run), c.end) << c.name;
    }
}

TEST_F(BatchTest, PhrasesFromStandardInput) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const std::string text = "old\nnolabel";
    ASSERT_EQ(::write(pipe_fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(pipe_fds[1]);
    const auto out = dir.path() / "out";
    EXPECT_EQ(Run({"-", "-f", "tsv", "-o", out.string()}, pipe_fds[0]), 5) << err;
    ::close(pipe_fds[0]);
    EXPECT_NE(ReadAll(out).find("\n2\tnolabel\t\tno count\tthe page states no count\t"),
              std::string::npos)
        << ReadAll(out);
}

TEST_F(BatchTest, BadInputEndsWithStatusTwoAndTheErrorBoxText) {
    const std::string list = WritePhrases({"a"});
    const std::string missing = (dir.path() / "missing.txt").string();
    const std::string name = "phrasecount-batch: ";
    EXPECT_EQ(Run({missing}), 2);
    EXPECT_EQ(err, name + "Cannot open file \"" + missing + "\". No such file or directory.\n");
    EXPECT_EQ(Run({dir.path().string()}), 2);
    EXPECT_EQ(err, name + "Cannot open file \"" + dir.path().string() + "\". Is a directory.\n");

    // The host: the window's text for the same value, naming where it came from.
    const std::string bad_host = "bad/host";
    const std::string host_text = name + ErrorBoxText(ParseSearchHost(bad_host).error()) + "\n";
    EXPECT_EQ(Run({list, "--host", bad_host}, 0, false), 2);
    EXPECT_EQ(err.rfind(name + "--host \"bad/host\" is not a host name", 0), 0u) << err;
    {
        const testing_support::EnvironmentVariable host(kSearchHostVariable, bad_host.c_str());
        EXPECT_EQ(Run({list}, 0, false), 2);
    }
    EXPECT_EQ(err, host_text);
    EXPECT_EQ(err.rfind(name + "SEARCH_HOST \"bad/host\"", 0), 0u) << err;

    for (const std::vector<std::string>& usage :
         std::vector<std::vector<std::string>>{{list, "--no-such-option"},
                                               {list, "--format", "xml"},
                                               {list, "--resume"},
                                               {list, "-o", "-", "--resume"}}) {
        EXPECT_EQ(Run(usage), 2) << usage[1];
        EXPECT_EQ(err.rfind(name, 0), 0u) << err;
        EXPECT_NE(err.find(usage[1]), std::string::npos) << err;
    }
    EXPECT_EQ(Run({list, "-o", "/dev/full"}), 2);
    EXPECT_EQ(err, name + "Cannot write file \"/dev/full\". No space left on device.\n");
    EXPECT_EQ(Run({list, "-o", (dir.path() / "no" / "such").string()}), 2);
    EXPECT_EQ(pause.pauses, 0);
}

// The window ends its list at the first NUL; the batch, which reports on the whole list,
// refuses the list and says where the NUL is, or that the list is UTF-16 or UTF-32.
TEST_F(BatchTest, AListWithANulByteIsRefusedSayingWhere) {
    using namespace std::string_literals;
    const std::string head = "phrasecount-batch: Cannot use file \"" +
                             (dir.path() / "in.txt").string() + "\" as a phrase list. ";
    const auto marked = [&head](const std::string& encoding) {
        return head + "It is " + encoding + " text (it starts with a " + encoding +
               " byte-order mark), not GBK: convert it first, as with iconv -f " + encoding +
               " -t GBK.\n";
    };
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"p1\r\np2\0junk\r\np3"s,
         head + "Its byte 7, on line 2, is a NUL, which no GBK text holds; the window would end "
                "the list there.\n"},
        {"a\rb\nc\r\n\0"s, head + "Its byte 8, on line 4, is a NUL, which no GBK text holds; the "
                                  "window would end the list there.\n"},
        {"\xFF\xFEp\0\n\0"s, marked("UTF-16")},
        {"\xFE\xFF\0p\0\n"s, marked("UTF-16")},
        {"\xFF\xFE\0\0p\0\0\0"s, marked("UTF-32")},
        {"\0\0\xFE\xFF\0\0\0p"s, marked("UTF-32")},
    };
    const auto out = dir.path() / "out";
    for (const Case& c : cases) {
        const std::string list = dir.Write("in.txt", c.text).string();
        EXPECT_EQ(Run({list, "-o", out.string()}), 2) << c.text;
        EXPECT_EQ(err, c.message);
    }
    EXPECT_EQ(pause.pauses, 0);

    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    ASSERT_EQ(::write(pipe_fds[1], "x\0", 2), 2);
    ::close(pipe_fds[1]);
    EXPECT_EQ(Run({"-"}, pipe_fds[0]), 2);
    ::close(pipe_fds[0]);
    EXPECT_EQ(err,
              "phrasecount-batch: Cannot use standard input as a phrase list. Its byte 2, on "
              "line 1, is a NUL, which no GBK text holds; the window would end the list "
              "there.\n");
}

// A list in UTF-8 is converted with --encoding utf-8 (its byte-order mark dropped) and looks
// up the same GBK phrases as the list in GBK; without the option such a list is refused
// naming it, and with it a list that is not UTF-8 or holds what GBK lacks is refused by line.
TEST_F(BatchTest, AUtf8ListIsConvertedWithItsOptionAndRefusedWithoutIt) {
    const std::string four = "\xE5\x90\x8C\xE4\xBB\x87\xE6\x95\x8C\xE5\xBF\xBE";  // 同仇敌忾
    const std::string middle = "\xE4\xB8\xAD";                                    // 中
    const std::string bom = "\xEF\xBB\xBF";
    const std::string head = "phrasecount-batch: Cannot use file \"" +
                             (dir.path() / "in.txt").string() + "\" as a phrase list. ";
    const std::string give =
        ": give --encoding utf-8, or convert it first, as with iconv -f "
        "UTF-8 -t GBK.\n";
    struct Case {
        std::string text;
        std::vector<std::string> options;
        std::string records;  // the log's, when the run goes
        std::string message;  // when it is refused
    } cases[] = {
        {four + "\r\nold\r\n", {"--encoding", "utf-8"}, kFour + ":", ""},
        {bom + four + "\nold", {"--encoding=utf-8"}, kFour + ":", ""},
        {kFour + "\r\nold\r\n", {}, kFour + ":", ""},
        {kFour + "\r\nold\r\n", {"--encoding", "gbk"}, kFour + ":", ""},
        {"old\r\n", {"--encoding", "utf-8"}, "old:", ""},
        {bom + "old\r\n",
         {},
         "",
         head + "It is UTF-8 text (it starts with a UTF-8 byte-order mark), not GBK" + give},
        {"old\r\n" + middle + "\r\n",
         {},
         "",
         head + "It reads as UTF-8 text, not as GBK text" + give},
        {"old\r\n\xF0\x9F\x98\x80\r\n",
         {"--encoding", "utf-8"},
         "",
         head + "Its line 2 holds U+1F600, a character that GBK lacks, so the search service "
                "cannot be asked for it.\n"},
        {"old\rold\n\xB5\xD0\r\n",
         {"--encoding", "utf-8"},
         "",  // 敌 in GBK
         head + "Its line 3 is not UTF-8 text (byte 9), which --encoding utf-8 says it is.\n"},
    };
    const auto out = dir.path() / "out.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string list = dir.Write("in.txt", c.text).string();
        std::vector<std::string> arguments{list, "-o", out.string()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const int status = Run(arguments);
        if (c.message.empty()) {
            EXPECT_EQ(status, 0) << err;
            EXPECT_EQ(ReadAll(out).substr(0, c.records.size()), c.records);
        } else {
            EXPECT_EQ(status, 2);
            EXPECT_EQ(err, c.message);
        }
    }
}

// Writing the records into the phrase list would overwrite it, whatever name the command
// line gives the file: its own, another spelling, a hard link, or standard input.
TEST_F(BatchTest, AnOutputThatIsThePhraseListIsRefused) {
    const std::string list = WritePhrases({"a", "b"});
    const std::string text = ReadAll(list);
    std::filesystem::create_directory(dir.path() / "sub");
    const std::string link = (dir.path() / "link.txt").string();
    std::filesystem::create_hard_link(list, link);
    const std::string message = "phrasecount-batch: The output file \"" + list +
                                "\" is the phrase list (file \"" + list +
                                "\"): the records would overwrite it.\n";
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {list, "-o", list},
             {list, "-o", list, "--resume", "-f", "tsv"},
             {(dir.path() / "sub" / ".." / "in.txt").string(), "-o", link}}) {
        EXPECT_EQ(Run(args), 2) << args[2];
        EXPECT_NE(err.find("is the phrase list"), std::string::npos) << err;
        EXPECT_EQ(ReadAll(list), text);
    }
    EXPECT_EQ(Run({list, "-o", list}), 2);
    EXPECT_EQ(err, message);

    const int input = ::open(list.c_str(), O_RDONLY);
    EXPECT_EQ(Run({"-", "-o", link}, input), 2);
    ::close(input);
    EXPECT_EQ(err, "phrasecount-batch: The output file \"" + link +
                       "\" is the phrase list (standard input): the records would overwrite it.\n");
    EXPECT_EQ(ReadAll(list), text);
    EXPECT_EQ(pause.pauses, 0);
}

// A phrase too long for an address fails the fetch; the reason quotes the start of the
// address, not all of it, since the record holds the phrase already.
TEST_F(BatchTest, AFailedFetchsReasonStaysShortForAHugePhrase) {
    const std::string huge(9 << 20, 'a');
    const std::string list = dir.Write("in.txt", huge).string();
    const auto out = dir.path() / "out";
    EXPECT_EQ(Run({list, "-f", "jsonl", "-o", out.string()}), 3) << err.substr(0, 1000);
    const std::string record = ReadAll(out);
    EXPECT_LT(record.size(), huge.size() + 1000);
    // Standard error's reason quotes the phrase cut short too.
    EXPECT_LT(err.size(), 1000u) << err.substr(0, 1000);
    // Whatever the failure, its reason does not repeat the phrase whole.
    const std::size_t outcome = record.find(R"("outcome":"failed","reason":")");
    ASSERT_NE(outcome, std::string::npos) << record.substr(huge.size());
    EXPECT_LT(record.size() - outcome, 1000u) << record.substr(outcome, 1000);
}

// Help and the version that could not be written are a failure like any other write.
TEST_F(BatchTest, HelpOrVersionIntoAFullDiskEndsWithStatusTwo) {
    for (const char* option : {"--help", "--version"}) {
        const int full = ::open("/dev/full", O_WRONLY);
        const auto err_path = dir.path() / "stderr";
        const int err_fd = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_EQ(batch::RunBatch({option}, pause, {0, full, err_fd}), 2) << option;
        ::close(full);
        ::close(err_fd);
        EXPECT_EQ(ReadAll(err_path),
                  "phrasecount-batch: Cannot write standard output. No space left on device.\n");
    }
}

}  // namespace
}  // namespace phrasecount
