#include "lookup/phrase_file.h"

#include "lookup/packed_phrases.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "as_nobody.h"
#include "bytes_match.h"
#include "reason_of.h"
#include "temp_dir.h"

namespace phrasecount {
namespace {

using Phrases = std::vector<std::string>;
using testing_support::ReasonOf;
using testing_support::TempDir;

// What a load gave: its phrases, or its text's bytes; none when it failed.
Phrases PhrasesOf(const Result<Phrases>& loaded) { return loaded ? *loaded : Phrases(); }
std::string BytesOf(const Result<PhraseFileText>& text) {
    return text ? text->bytes : std::string();
}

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
    EXPECT_EQ(ReasonOf(loaded), "");
    EXPECT_EQ(PhrasesOf(loaded), GetParam().phrases);
    // So does the packed list of the window and the batch, which squeezes the text's line
    // breaks out in place.
    const auto text = ReadPhraseFile(file.string());
    EXPECT_EQ(ReasonOf(text), "");
    const std::string bytes = BytesOf(text);
    PackedPhrases packed;
    EXPECT_TRUE(packed.AddText(bytes, GetParam().phrases.size()));
    Phrases listed;
    for (std::size_t i = 0; i < packed.size(); ++i) listed.emplace_back(packed[i]);
    EXPECT_EQ(listed, GetParam().phrases);
}

// The window's list keeps its phrases end to end: each comes back with exactly its bytes,
// whatever they hold, an empty one and one of a thousand times the others among them, across
// the blocks' growth, and again after the list was emptied.
TEST(PackedPhrasesTest, GivesBackEveryPhraseByteForByte) {
    const Phrases kinds{"", "\xCD\xAC\xB3\xF0",         "a\r\nb", std::string("\0x\0", 3),
                        "", std::string(10000, '\xB0'), "\n"};
    Phrases added;
    PackedPhrases packed;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 3000; ++i) {
            added.push_back(kinds[static_cast<std::size_t>(i) % kinds.size()] + std::to_string(i));
            if (i % 1000 == 999) added.back().clear();
            packed.Add(added.back());
        }
        ASSERT_EQ(packed.size(), added.size());
        for (std::size_t i = 0; i < added.size(); ++i) ASSERT_EQ(packed[i], added[i]) << i;
        packed.Clear();
        EXPECT_EQ(packed.size(), 0u);
        added.clear();
    }
}

// A text's phrases up to the list's limit: those before it are kept whole, whether the text
// is taken in place (an empty list) or phrase by phrase after the phrases already there.
TEST(PackedPhrasesTest, TakesATextsPhrasesUpToItsLimit) {
    const std::string text = "a\r\n\r\nbc\rd\ne";
    PackedPhrases packed;
    EXPECT_FALSE(packed.AddText(text, 3));
    ASSERT_EQ(packed.size(), 3u);
    EXPECT_EQ(packed[0], "a");
    EXPECT_EQ(packed[1], "");
    EXPECT_EQ(packed[2], "bc");
    EXPECT_FALSE(packed.AddText(text, 5));
    EXPECT_TRUE(packed.AddText("x\r\n", 6));
    const Phrases expected{"a", "", "bc", "a", "", "x"};
    ASSERT_EQ(packed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(packed[i], expected[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Files, PhraseFileSplitTest,
    testing::Values(SplitCase{"Empty", "", {}}, SplitCase{"NoFinalBreak", "a\r\nb", {"a", "b"}},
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

// Whether the system grants a read lease on the file, asked directly rather than through the
// program: where it does, a load that sees no writer is the program's fault, not the
// system's, and fails; only where it does not may the lease cases skip.
bool ReadLeasesWorkOn(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    const bool granted = ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
    if (granted) ::fcntl(fd, F_SETLEASE, F_UNLCK);
    ::close(fd);
    return granted;
}

TEST(PhraseFileTest, AMissingFileNamesItsFullPathAndTheReason) {
    TempDir dir;
    const std::string old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const auto loaded = LoadPhraseFile("end.txt");
    std::filesystem::current_path(old);
    EXPECT_TRUE(PhrasesOf(loaded).empty());
    EXPECT_EQ(ReasonOf(loaded), "Cannot open file \"" + (dir.path() / "end.txt").string() +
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
        EXPECT_TRUE(PhrasesOf(loaded).empty());
        EXPECT_EQ(ReasonOf(loaded), "Cannot open file \"" + c.path + "\". " + c.reason);
    }
}

TEST(PhraseFileTest, AFileOpenForWritingElsewhereIsRefusedAndReadersAreWelcome) {
    TempDir dir;
    const auto file = dir.Write("end.txt", "a\nb\n");
    if (!ReadLeasesWorkOn(file)) GTEST_SKIP() << "no read leases here";
    {
        // Read leases look at other open descriptions, in this process as in others.
        const int writer = ::open(file.c_str(), O_WRONLY);
        ASSERT_GE(writer, 0);
        const auto loaded = LoadPhraseFile(file);
        ::close(writer);
        EXPECT_EQ(ReasonOf(loaded), "Cannot open file \"" + file.string() +
                                        "\". Another program has it open for writing");
    }
    const int reader = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    const auto loaded = LoadPhraseFile(file);
    ::close(reader);
    EXPECT_EQ(ReasonOf(loaded), "");
    EXPECT_EQ(PhrasesOf(loaded), (Phrases{"a", "b"}));
}

// A program opening the list for writing while it is being read: the read lease that tells
// us about writers must not end the reader with a signal. Each refused non-blocking open of
// the writer is a lease broken under the reader, so the loads go on until many have been.
// A writer that opened without pause would hold the file open most of the time, so that
// the reader is refused its lease before it reads and, on a busy machine, no lease is ever
// broken: the writer leaves the reader room between its opens, which also lets the
// scheduler run it beside the reader.
TEST(PhraseFileTest, AWriterOpeningTheFileDuringTheReadNeverKillsTheReader) {
    TempDir dir;
    std::string text;
    Phrases expected;
    for (int n = 0; text.size() < (1 << 20); ++n) {
        expected.push_back("phrase " + std::to_string(n));
        text += expected.back() + "\r\n";
    }
    const auto file = dir.Write("end.txt", text).string();
    if (!ReadLeasesWorkOn(file)) GTEST_SKIP() << "no read leases here";

    struct Shared {
        std::atomic<int> breaks;
        std::atomic<bool> done;
    };
    void* memory =
        ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    auto* shared = new (memory) Shared{};

    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        while (!shared->done.load()) {
            const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
            } else if (errno == EWOULDBLOCK) {
                shared->breaks.fetch_add(1);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        ::_exit(0);
    }

    constexpr int kBreaks = 50;
    constexpr int kMostLoads = 20000;
    const pid_t reader = ::fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
        // 1: a load gave neither the refusal nor the whole list.
        const std::string refused =
            "Cannot open file \"" + file + "\". Another program has it open for writing";
        for (int loads = 0; loads < kMostLoads && shared->breaks.load() < kBreaks; ++loads) {
            const auto loaded = LoadPhraseFile(file);
            if (loaded ? *loaded != expected : loaded.error() != refused) ::_exit(1);
        }
        ::_exit(0);
    }

    int status = 0;
    ASSERT_EQ(::waitpid(reader, &status, 0), reader);
    shared->done.store(true);
    int writer_status = 0;
    ::waitpid(writer, &writer_status, 0);
    const int breaks = shared->breaks.load();
    ::munmap(memory, sizeof(Shared));

    ASSERT_FALSE(WIFSIGNALED(status)) << "the reader died of signal " << WTERMSIG(status) << " ("
                                      << ::strsignal(WTERMSIG(status)) << ")";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a load gave neither the list nor the refusal";
    EXPECT_GT(breaks, 0) << "the writer never found the file leased";
}

std::string OverLimit(const std::string& path, const std::string& limit) {
    return "Cannot read file \"" + path + "\". It is larger than the " + limit +
           " a phrase list may have";
}

std::string InputOverLimit(const std::string& limit) {
    return "Cannot read standard input. It is larger than the " + limit + " a phrase list may have";
}

// Standard input as a pipe gives it: `text` from a writer of its own, then, if `endless`,
// lines of "a" until the reader hangs up (or, should it never, until `endless` bytes in all,
// so that a reader without a limit ends too and fails the test rather than the machine).
// `written` is how much the writer got into the pipe.
struct ThroughInput {
    Result<PhraseFileText> text = PhraseFileText{};
    std::size_t written = 0;
};

ThroughInput ReadThroughInput(const std::string& text, std::size_t limit, std::size_t endless = 0) {
    int ends[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    std::size_t written = 0;
    std::thread writer([&] {
        const auto put = [&](std::string_view bytes) {
            while (!bytes.empty()) {
                const ssize_t sent = ::send(ends[1], bytes.data(), bytes.size(), MSG_NOSIGNAL);
                if (sent <= 0) return false;
                written += static_cast<std::size_t>(sent);
                bytes.remove_prefix(static_cast<std::size_t>(sent));
            }
            return true;
        };
        std::string lines;
        for (int n = 0; n < 4096; ++n) lines += "a\n";
        if (put(text))
            while (written < endless && put(lines)) {
            }
        ::close(ends[1]);
    });
    ThroughInput result;
    result.text = ReadPhraseInput(ends[0], limit);
    ::close(ends[0]);  // the writer's hang-up
    writer.join();
    result.written = written;
    return result;
}

// Sparse, so that even half a gigabyte costs no disk.
std::string SparseFile(const TempDir& dir, std::size_t size) {
    const auto file = dir.Write("end.txt", "");
    EXPECT_EQ(::truncate(file.c_str(), static_cast<off_t>(size)), 0);
    return file.string();
}

TEST(PhraseFileTest, AFileOverTheLimitIsRefusedBeforeItIsRead) {
    TempDir dir;
    const auto file = SparseFile(dir, kPhraseFileLimit + 1);
    const auto loaded = LoadPhraseFile(file);
    EXPECT_TRUE(PhrasesOf(loaded).empty());
    EXPECT_EQ(ReasonOf(loaded), OverLimit(file, "512 MiB"));
}

struct LimitCase {
    const char* name;
    std::size_t limit;
    std::size_t size;
    const char* refusal;  // the limit as the message says it; null: the file loads
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class PhraseFileLimitTest : public testing::TestWithParam<LimitCase> {};

// Lines of "a" up to the size, so that a file that loads shows it was read to its end.
TEST_P(PhraseFileLimitTest, UpToTheLimitAFileLoadsAndOneByteMoreIsRefused) {
    const LimitCase& c = GetParam();
    TempDir dir;
    std::string text;
    for (std::size_t n = 0; n < c.size / 2; ++n) text += "a\n";
    text.resize(c.size, 'a');
    const auto file = dir.Write("end.txt", text).string();
    const auto loaded = LoadPhraseFile(file, c.limit);
    if (c.refusal == nullptr) {
        EXPECT_EQ(ReasonOf(loaded), "");
        EXPECT_EQ(PhrasesOf(loaded).size(), (c.size + 1) / 2);
    } else {
        EXPECT_TRUE(PhrasesOf(loaded).empty());
        EXPECT_EQ(ReasonOf(loaded), OverLimit(file, c.refusal));
    }

    // The same list through standard input: the same limit, in the same words.
    const auto input = ReadThroughInput(text, c.limit).text;
    if (c.refusal == nullptr) {
        EXPECT_EQ(ReasonOf(input), "");
        EXPECT_TRUE(testing_support::BytesEqual(BytesOf(input), text));
    } else {
        EXPECT_TRUE(BytesOf(input).empty());
        EXPECT_EQ(ReasonOf(input), InputOverLimit(c.refusal));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, PhraseFileLimitTest,
    testing::Values(LimitCase{"ExactlyTheLimit", 4096, 4096, nullptr},
                    LimitCase{"OneByteOver", 4096, 4097, "4096 bytes"},
                    LimitCase{"ExactlyWholeBlocks", 1 << 20, 1 << 20, nullptr},
                    LimitCase{"OneByteOverWholeBlocks", 1 << 20, (1 << 20) + 1, "1 MiB"},
                    LimitCase{"EmptyUnderAZeroLimit", 0, 0, nullptr},
                    LimitCase{"OneByteOverAZeroLimit", 0, 1, "0 bytes"}),
    [](const testing::TestParamInfo<LimitCase>& param) { return param.param.name; });

// A file whose size says 0 and whose reading never ends, under the list's own name: read up
// to the limit and refused there, not read until memory runs out.
TEST(PhraseFileTest, AFileThatNeverEndsIsRefusedAtTheLimit) {
    TempDir dir;
    const auto endless = dir.path() / "end.txt";
    std::filesystem::create_symlink("/proc/self/pagemap", endless);
    if (::access(endless.c_str(), R_OK) != 0) GTEST_SKIP() << "no page map to read";
    const auto loaded = LoadPhraseFile(endless, 1 << 20);
    EXPECT_TRUE(PhrasesOf(loaded).empty());
    EXPECT_EQ(ReasonOf(loaded), OverLimit(endless, "1 MiB"));

    // Endless too, but no regular file, so refused at the open.
    const auto zeros = dir.path() / "zeros";
    std::filesystem::create_symlink("/dev/zero", zeros);
    EXPECT_EQ(ReasonOf(LoadPhraseFile(zeros, 1 << 20)),
              "Cannot open file \"" + zeros.string() + "\". It is not a regular file");
}

// `yes | phrasecount-batch -`: a writer that never stops is refused once the limit is
// passed, its bytes given back, not read until memory runs out.
TEST(PhraseFileTest, StandardInputThatNeverEndsIsRefusedAtTheLimit) {
    constexpr std::size_t kLimit = std::size_t{1} << 20;
    const ThroughInput read = ReadThroughInput("", kLimit, 64 * kLimit);
    EXPECT_EQ(ReasonOf(read.text), InputOverLimit("1 MiB"));
    EXPECT_TRUE(BytesOf(read.text).empty());
    // What the pipe itself holds may pass the limit; the reader stopped at it.
    EXPECT_LT(read.written, 2 * kLimit);
}

TEST(PhraseFileTest, AnUnreadableFileGivesTheSystemsReason) {
    TempDir dir;
    const auto file = dir.Write("end.txt", "a");
    const auto readable = dir.Write("readable.txt", "a");
    std::filesystem::permissions(file, std::filesystem::perms::none);
    // The folder lets everyone in, so a refusal can only come from the file itself.
    using std::filesystem::perms;
    std::filesystem::permissions(dir.path(), perms::owner_all | perms::others_exec);
    const auto error_of = [](std::filesystem::path path) {
        return testing_support::AsUnprivileged([&] { return ReasonOf(LoadPhraseFile(path)); });
    };
    EXPECT_EQ(error_of(readable), "");
    EXPECT_EQ(error_of(file), "Cannot open file \"" + file.string() + "\". Permission denied");
}
#endif

}  // namespace
}  // namespace phrasecount
