// phrasecount-batch through its library entry, against the stand-in over loopback, with a
// pause that takes no time: the records of each format byte for byte, resuming, exit
// statuses and bad input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/gbk_text.h"
#include "batch/page_count.h"
#include "lookup/error_text.h"
#include "lookup/search_host.h"
#include "tests/batch_support.h"
#include "tests/environment.h"

namespace phrasecount {
namespace {

using batch::Escapes;
using testing_support::kPages;
using testing_support::kPiece;
using testing_support::kTime;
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

const std::string kFour = "\xCD\xAC\xB3\xF0\xB5\xD0\xE2\xE9";  // 同仇敌忾
const std::string kNotGbk = "\xFF\x80x\\\xB0";                 // ends on a lone lead byte

class BatchTest : public testing::Test {
  protected:
    TempDir dir;
    ScriptedService service;
    TestPause pause;
    std::string err;

    void SetUp() override {
        service.pages[kFour] = "<p>" + kPages + "1,234" + kPiece + kTime + "0.1</p>";
        // An old page: 网页65篇 without 约, so the fragment is the page's head up to 用时
        // (and its first byte, by the cut's rules), its lone LF made CR LF by the pane.
        service.pages["old"] =
            "<html>\n<title>old</title>\r\n\xCD\xF8\xD2\xB3"
            "65" +
            kPiece + kTime + "0.1</html>";
        service.pages["nolabel"] = "<html>nothing here</html>";
        service.pages["ab\tc"] = "<p>" + kPages + "7" + kPiece + kTime + "</p>";
        service.pages["fail"] = std::nullopt;
        service.pages[kNotGbk] = "<p>" + kPages + "12,345,678" + kPiece + kTime + "</p>";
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

const std::vector<std::string> kTablePhrases = {kFour, "old", "nolabel", "ab\tc", "fail", kNotGbk};

TEST_F(BatchTest, EachFormatWritesTheTableOfPagesByteForByte) {
    const std::string list = WritePhrases(kTablePhrases);
    struct Case {
        const char* format;
        std::string expected;
    } cases[] = {
        {"log", kFour + ":" + kPages + "1,234" + kPiece + "\r\n" +
                    "old:<html>\r\n<title>old</title>\r\n\xCD\xF8\xD2\xB3"
                    "65" +
                    kPiece + "\xD3\r\n" + "nolabel:\r\n" + "ab\tc:" + kPages + "7" + kPiece +
                    "\r\n" + "fail:\r\n" + kNotGbk + ":" + kPages + "12,345,678" + kPiece + "\r\n"},
        {"tsv",
         "index\tphrase\tcount\tfragment\toutcome\n"
         "1\t同仇敌忾\t1,234\t网页约1,234篇\tok\n"
         "2\told\t65\t<html>\\r\\n<title>old</title>\\r\\n网页65篇\\xD3\tok\n"
         "3\tnolabel\t\t\tok\n"
         "4\tab\\tc\t7\t网页约7篇\tok\n"
         "5\tfail\t\t\tfailed: the server answered 404\n"
         "6\t\\xFF\\x80x\\\\\\xB0\t12,345,678\t网页约12,345,678篇\tok\n"},
        {"jsonl",
         R"({"index":1,"phrase":"同仇敌忾","count":"1,234","fragment":"网页约1,234篇","outcome":"ok"})"
         "\n"
         R"({"index":2,"phrase":"old","count":"65","fragment":"<html>\r\n<title>old</title>\r\n网页65篇\\xD3","outcome":"ok"})"
         "\n"
         R"({"index":3,"phrase":"nolabel","count":null,"fragment":"","outcome":"ok"})"
         "\n"
         R"({"index":4,"phrase":"ab\tc","count":"7","fragment":"网页约7篇","outcome":"ok"})"
         "\n"
         R"({"index":5,"phrase":"fail","count":null,"fragment":"","outcome":"failed: the server answered 404"})"
         "\n"
         R"({"index":6,"phrase":"\\xFF\\x80x\\\\\\xB0","count":"12,345,678","fragment":"网页约12,345,678篇","outcome":"ok"})"
         "\n"},
    };
    for (const Case& c : cases) {
        const auto out = dir.path() / (std::string("out.") + c.format);
        EXPECT_EQ(Run({list, "--format", c.format, "--output", out.string()}), 0) << err;
        EXPECT_EQ(ReadAll(out), c.expected) << c.format;
        EXPECT_EQ(err, "") << c.format;
    }
    EXPECT_EQ(pause.pauses, 18);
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
        {"\x01\x7F", "\x01\x7F", "\x01\x7F"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(batch::GbkToUtf8(c.gbk, Escapes::BytesAndBreaks), c.tsv) << c.gbk;
        EXPECT_EQ(batch::GbkToUtf8(c.gbk, Escapes::Bytes), c.json) << c.gbk;
    }
}

TEST(BatchText, CountIsTheNumberAfterTheLastPagesLabel) {
    const std::string old_word = "\xCD\xF8\xD2\xB3";  // 网页
    struct Case {
        std::string fragment;
        std::string count;
    } cases[] = {
        {kPages + "1,234,567" + kPiece, "1,234,567"},
        {kPages + "65" + kPiece, "65"},
        {"<head>" + old_word + "65" + kPiece, "65"},
        {old_word + "1 " + kPages + "22" + kPiece, "22"},
        {kPages + "3" + kPiece + old_word, "3"},  // 网页约 first, whatever follows
        {kPages + "1,,2", "1"},
        {kPages + "12,", "12"},
        {kPages + "," + "5", ""},
        {kPages + kPiece, ""},
        {"", ""},
        {"12,345", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(batch::PageCount(c.fragment), c.count) << c.fragment;
}

// Stopped at the event step after the second pause, the run has four records; --resume
// then gives the same file as one run, also when the last record was cut short.
TEST_F(BatchTest, ResumeAfterAStopGivesTheFileOfOneRun) {
    std::vector<std::string> phrases = kTablePhrases;
    for (int i = 0; i < 4; ++i) phrases.push_back("more" + std::to_string(i));
    const std::string list = WritePhrases(phrases);
    for (const char* format : {"log", "tsv", "jsonl"}) {
        const auto whole = dir.path() / "whole";
        ASSERT_EQ(Run({list, "-f", format, "-o", whole.string()}), 0) << err;

        for (const std::size_t cut : {std::size_t{0}, std::size_t{3}}) {
            const auto part = dir.path() / "part";
            pause = TestPause{};
            pause.signal_at = 2;
            EXPECT_EQ(Run({list, "-f", format, "-o", part.string()}), 130) << err;
            const std::string stopped = ReadAll(part);
            EXPECT_LT(stopped.size(), ReadAll(whole).size());
            EXPECT_EQ(ReadAll(whole).compare(0, stopped.size(), stopped), 0) << format;
            EXPECT_EQ(pause.pauses, 3) << format;
            dir.Write("part", stopped.substr(0, stopped.size() - cut));

            pause = TestPause{};
            EXPECT_EQ(Run({list, "-f", format, "-o", part.string(), "--resume"}), 0) << err;
            EXPECT_EQ(ReadAll(part), ReadAll(whole)) << format << " cut " << cut;
            EXPECT_EQ(pause.pauses, cut == 0 ? 6 : 7) << format << " cut " << cut;
        }
        // A finished file: nothing left to look up.
        pause = TestPause{};
        EXPECT_EQ(Run({list, "-f", format, "-o", whole.string(), "--resume"}), 0) << err;
        EXPECT_EQ(pause.pauses, 0);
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
    for (const auto& args : std::vector<std::vector<std::string>>{
             {other, "-f", "tsv", "-o", out.string(), "--resume"},
             {list, "-f", "jsonl", "-o", out.string(), "--resume"},
             {list, "-f", "log", "-o", out.string(), "--resume"}}) {
        EXPECT_EQ(Run(args), 2) << args[2];
        EXPECT_EQ(err, "Cannot resume from file \"" + out.string() +
                           "\". It does not hold the records of this phrase list.\n");
        EXPECT_EQ(ReadAll(out), kept);
    }
    // A file that is not there yet: the run starts at the first phrase.
    const auto fresh = dir.path() / "fresh";
    EXPECT_EQ(Run({list, "-f", "tsv", "-o", fresh.string(), "--resume"}), 0) << err;
    EXPECT_EQ(ReadAll(fresh).substr(0, 6), "index\t");
}

TEST_F(BatchTest, TheTenthFailureEndsTheRunWithStatusOne) {
    std::vector<std::string> phrases(12, "fail");
    const auto out = dir.path() / "out";
    EXPECT_EQ(Run({WritePhrases(phrases), "-o", out.string()}), 1);
    std::string expected;
    for (int i = 0; i < 10; ++i) expected += "fail:\r\n";
    EXPECT_EQ(ReadAll(out), expected);
    phrases.resize(9);
    EXPECT_EQ(Run({WritePhrases(phrases), "-o", out.string()}), 0);
}

TEST_F(BatchTest, PhrasesFromStandardInput) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const std::string text = "old\nnolabel";
    ASSERT_EQ(::write(pipe_fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(pipe_fds[1]);
    const auto out = dir.path() / "out";
    EXPECT_EQ(Run({"-", "-f", "tsv", "-o", out.string()}, pipe_fds[0]), 0) << err;
    ::close(pipe_fds[0]);
    EXPECT_NE(ReadAll(out).find("\n2\tnolabel\t\t\tok\n"), std::string::npos) << ReadAll(out);
}

TEST_F(BatchTest, BadInputEndsWithStatusTwoAndTheErrorBoxText) {
    const std::string list = WritePhrases({"a"});
    const std::string missing = (dir.path() / "missing.txt").string();
    EXPECT_EQ(Run({missing}), 2);
    EXPECT_EQ(err, "Cannot open file \"" + missing + "\". No such file or directory.\n");
    EXPECT_EQ(Run({dir.path().string()}), 2);
    EXPECT_EQ(err, "Cannot open file \"" + dir.path().string() + "\". Is a directory.\n");

    // The host: the window's text for the same value, whether from --host or SEARCH_HOST.
    const std::string bad_host = "host name:80";
    const std::string host_text = ErrorBoxText(ParseSearchHost(bad_host).error) + "\n";
    EXPECT_EQ(Run({list, "--host", bad_host}, 0, false), 2);
    EXPECT_EQ(err, host_text);
    {
        const testing_support::EnvironmentVariable host(kSearchHostVariable, bad_host.c_str());
        EXPECT_EQ(Run({list}, 0, false), 2);
    }
    EXPECT_EQ(err, host_text);

    EXPECT_EQ(Run({list, "--no-such-option"}), 2);
    EXPECT_NE(err.find("--no-such-option"), std::string::npos);
    EXPECT_EQ(Run({list, "--format", "xml"}), 2);
    EXPECT_EQ(Run({list, "--resume"}), 2);
    EXPECT_EQ(Run({list, "-o", "/dev/full"}), 2);
    EXPECT_EQ(err, "Cannot write file \"/dev/full\". No space left on device.\n");
    EXPECT_EQ(Run({list, "-o", (dir.path() / "no" / "such").string()}), 2);
    EXPECT_EQ(pause.pauses, 0);
}

}  // namespace
}  // namespace phrasecount
