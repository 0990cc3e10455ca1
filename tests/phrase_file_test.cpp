#include "ui/phrase_file.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_dir.h"

namespace phrasecount {
namespace {

using Phrases = std::vector<std::string>;
using testing_support::TempDir;

struct SplitCase {
    const char* name;
    std::string bytes;
    Phrases phrases;
};

class PhraseFileSplitTest : public testing::TestWithParam<SplitCase> {};

// Through a real file, so the reading is covered along with the splitting.
TEST_P(PhraseFileSplitTest, OneLineOnePhrase) {
    TempDir dir;
    const auto file = dir.Write("end.txt", GetParam().bytes);
    const auto loaded = LoadPhraseFile(file.string());
    EXPECT_EQ(loaded.error, "");
    EXPECT_EQ(loaded.phrases, GetParam().phrases);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PhraseFileSplitTest,
    testing::Values(
        SplitCase{"Empty", "", {}}, SplitCase{"NoFinalBreak", "a\r\nb", {"a", "b"}},
        SplitCase{"FinalBreakAddsNothing", "a\r\n", {"a"}},
        SplitCase{"TwoFinalBreaksAddAnEmptyPhrase", "a\r\n\r\n", {"a", ""}},
        SplitCase{"LoneCrAndLoneLf", "a\rb\nc", {"a", "b", "c"}},
        SplitCase{"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
        SplitCase{"EmptyLinesAndBlanksKept", "\n \t\n x \n", {"", " \t", " x "}},
        SplitCase{"NulInsideALine", std::string("ab\0cd\r\nef", 9), {"ab"}},
        SplitCase{"NulAtLineStart", std::string("ab\r\n\0cd", 7), {"ab"}},
        SplitCase{"Utf8BomStays", "\xEF\xBB\xBF\xCD\xAC\r\n", {"\xEF\xBB\xBF\xCD\xAC"}},
        SplitCase{"GbkAndInvalidBytesUntouched",
                  "\xCD\xAC\xB3\xF0\xB5\xD0\xE2\xE9\n\x80\xFF",
                  {"\xCD\xAC\xB3\xF0\xB5\xD0\xE2\xE9", "\x80\xFF"}}),
    [](const testing::TestParamInfo<SplitCase>& param) { return param.param.name; });

// The cases below lean on POSIX: its wording of the reasons, named pipes, read leases and
// permission bits. Their Windows counterparts are in system_windows_test.cpp.
#ifndef _WIN32
TEST(PhraseFileTest, AMissingFileNamesItsFullPathAndTheReason) {
    TempDir dir;
    const std::string old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const auto loaded = LoadPhraseFile("end.txt");
    std::filesystem::current_path(old);
    EXPECT_TRUE(loaded.phrases.empty());
    EXPECT_EQ(loaded.error, "Cannot open file \"" + (dir.path() / "end.txt").string() +
                                "\". No such file or directory");
}

TEST(PhraseFileTest, FilesThatCannotBeReadAsAListAreRefusedClearly) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "folder");
    const auto fifo = dir.path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path, reason;
    };
    for (const auto& c : {Case{(dir.path() / "folder").string(), "Is a directory"},
                          Case{fifo.string(), "It is not a regular file"}}) {
        const auto loaded = LoadPhraseFile(c.path);
        EXPECT_TRUE(loaded.phrases.empty());
        EXPECT_EQ(loaded.error, "Cannot open file \"" + c.path + "\". " + c.reason);
    }
}

TEST(PhraseFileTest, AFileOpenForWritingElsewhereIsRefusedAndReadersAreWelcome) {
    TempDir dir;
    const auto file = dir.Write("end.txt", "a\nb\n");
    {
        // Read leases look at other open descriptions, in this process as in others.
        const int writer = ::open(file.c_str(), O_WRONLY);
        ASSERT_GE(writer, 0);
        const auto loaded = LoadPhraseFile(file);
        ::close(writer);
        if (loaded.error.empty()) GTEST_SKIP() << "no file leases here";
        EXPECT_EQ(loaded.error, "Cannot open file \"" + file.string() +
                                    "\". Another program has it open for writing");
    }
    const int reader = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    const auto loaded = LoadPhraseFile(file);
    ::close(reader);
    EXPECT_EQ(loaded.error, "");
    EXPECT_EQ(loaded.phrases, (Phrases{"a", "b"}));
}

TEST(PhraseFileTest, AnUnreadableFileGivesTheSystemsReason) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TempDir dir;
    const auto file = dir.Write("end.txt", "a");
    std::filesystem::permissions(file, std::filesystem::perms::none);
    EXPECT_EQ(LoadPhraseFile(file).error,
              "Cannot open file \"" + file.string() + "\". Permission denied");
}
#endif

}  // namespace
}  // namespace phrasecount
