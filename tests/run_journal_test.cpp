#include "lookup/run_journal.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "as_nobody.h"
#include "temp_dir.h"
#include "tests/engine_fakes.h"

namespace phrasecount {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadAll;
using testing_support::TempDir;

struct FolderCase {
    const char* name;
    const char* state_home;
    const char* home;
    const char* folder;  // nullptr: no folder
};

void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

class RunsFolderTest : public testing::TestWithParam<FolderCase> {};

TEST_P(RunsFolderTest, StateHomeWhenAbsoluteElseHomesStateFolder) {
    const FolderCase& c = GetParam();
    const RunsFolderChoice choice = RunsFolderFor(c.state_home, c.home);
    if (c.folder == nullptr) {
        ASSERT_FALSE(choice);
        EXPECT_NE(choice.error(), "");
    } else {
        ASSERT_TRUE(choice) << choice.error();
        EXPECT_EQ(*choice, c.folder);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Environments, RunsFolderTest,
    testing::Values(FolderCase{"StateHome", "/s", "/h", "/s/phrasecount/runs"},
                    FolderCase{"StateHomeWithSlash", "/s/", "/h", "/s/phrasecount/runs"},
                    FolderCase{"StateHomeUnset", nullptr, "/h", "/h/.local/state/phrasecount/runs"},
                    FolderCase{"StateHomeEmpty", "", "/h", "/h/.local/state/phrasecount/runs"},
                    FolderCase{"StateHomeRelative", "state", "/h",
                               "/h/.local/state/phrasecount/runs"},
                    FolderCase{"NoHomeButStateHome", "/s", nullptr, "/s/phrasecount/runs"},
                    FolderCase{"NeitherSet", nullptr, nullptr, nullptr},
                    FolderCase{"HomeRelative", nullptr, "h", nullptr}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(JournalFileNameTest, StartTimeToTheMillisecondThenATryNumber) {
    const LocalTime t{2026, 3, 7, 9, 5, 4, 31};
    EXPECT_EQ(JournalFileName(t, 1), "2026-03-07_09-05-04.031.txt");
    EXPECT_EQ(JournalFileName(t, 2), "2026-03-07_09-05-04.031-2.txt");
    EXPECT_EQ(JournalFileName(t, 12), "2026-03-07_09-05-04.031-12.txt");
}

std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    if (!fs::is_directory(folder)) return names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

mode_t Mode(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// Two lines logged in one run, the journal's folder from `folder`: what was said, and the
// lines the pane got.
struct Logged {
    std::string said;
    std::vector<std::string> pane;
};
Logged LogTwoLines(RunJournal::FolderSource folder) {
    RunJournal journal(std::move(folder));
    testing_support::FakeWindow pane;
    std::ostringstream report;
    JournaledLog log(pane, journal, report);
    {
        const RunJournal::Run run(journal);
        log.AppendLine("a:");
        log.AppendLine("b:");
    }
    return {report.str(), pane.log_lines};
}

// Sets the umask for the test and puts the old one back.
class Umask {
  public:
    explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
    ~Umask() { ::umask(saved_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

  private:
    mode_t saved_;
};

class RunJournalTest : public testing::Test {
  protected:
    fs::path Runs() const { return dir.path() / "state" / "phrasecount" / "runs"; }
    RunJournal journal{[this] { return RunsFolderChoice(Runs().string()); },
                       [this] { return now; }};
    TempDir dir;
    LocalTime now{2026, 12, 15, 10, 25, 54, 123};
    testing_support::FakeWindow pane;
    std::ostringstream report;
    JournaledLog log{pane, journal, report};
};

TEST_F(RunJournalTest, LinesGoToTheOutermostRunsFileWithCrLfAsLogged) {
    {
        const RunJournal::Run outer(journal);
        log.AppendLine("\xCD\xAC\xB3\xF0:\xCD\xF8\xD2\xB3\xD4\xBC 1,000");
        {
            // A nested run writes on in the same file.
            const RunJournal::Run nested(journal);
            log.AppendLine("a b:");
        }
        log.AppendLine("c:x");
        EXPECT_EQ(journal.Path(), (Runs() / "2026-12-15_10-25-54.123.txt").string());
        // Each line is in the file as soon as it is logged, before the run goes on.
        EXPECT_EQ(ReadAll(journal.Path()),
                  "\xCD\xAC\xB3\xF0:\xCD\xF8\xD2\xB3\xD4\xBC 1,000\r\na b:\r\nc:x\r\n");
    }
    EXPECT_EQ(pane.log_lines,
              (std::vector<std::string>{"\xCD\xAC\xB3\xF0:\xCD\xF8\xD2\xB3\xD4\xBC 1,000",
                                        "a b:", "c:x"}));
    EXPECT_EQ(report.str(), "");

    // The next outermost run starting in the same millisecond gets a file of its own.
    {
        const RunJournal::Run again(journal);
        log.AppendLine("d:");
    }
    EXPECT_EQ(FilesIn(Runs()), (std::vector<std::string>{"2026-12-15_10-25-54.123-2.txt",
                                                         "2026-12-15_10-25-54.123.txt"}));
    EXPECT_EQ(ReadAll(Runs() / "2026-12-15_10-25-54.123-2.txt"), "d:\r\n");
}

TEST_F(RunJournalTest, ARunThatLogsNothingLeavesNoFile) {
    { const RunJournal::Run run(journal); }
    EXPECT_FALSE(fs::exists(Runs() / "2026-12-15_10-25-54.123.txt"));
}

TEST_F(RunJournalTest, FoldersAndFileAreTheOwnersOnlyWhateverTheUmask) {
    for (const mode_t mask : {mode_t{0}, mode_t{0777}}) {
        SCOPED_TRACE(mask);
        fs::remove_all(dir.path() / "state");
        const Umask umask(mask);
        const RunJournal::Run run(journal);
        log.AppendLine("a:");
        EXPECT_EQ(Mode(dir.path() / "state"), 0700u);
        EXPECT_EQ(Mode(dir.path() / "state" / "phrasecount"), 0700u);
        EXPECT_EQ(Mode(Runs()), 0700u);
        EXPECT_EQ(Mode(journal.Path()), 0600u);
    }
}

// The folders above keep the user's choice; the runs folder itself is closed to others.
TEST_F(RunJournalTest, FoldersAboveKeepTheirPermissionsTheRunsFolderIsClosed) {
    fs::create_directories(Runs());
    fs::permissions(dir.path() / "state", fs::perms(0755));
    fs::permissions(Runs(), fs::perms(0777));
    const RunJournal::Run run(journal);
    log.AppendLine("a:");
    EXPECT_EQ(Mode(dir.path() / "state"), 0755u);
    EXPECT_EQ(Mode(Runs()), 0700u);
    EXPECT_EQ(ReadAll(journal.Path()), "a:\r\n");
    EXPECT_EQ(report.str(), "");
}

// A runs folder that another user owns, open to all, is refused: said once, nothing is
// written into it, its mode is left, and the pane gets every line.
TEST(RunJournalOwnerTest, ARunsFolderOfAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to be someone else than the folder's owner";
    TempDir dir;
    const fs::path runs = dir.path() / "runs";
    fs::create_directories(runs);
    fs::permissions(dir.path(), fs::perms(0755));
    fs::permissions(runs, fs::perms(0777));
    const std::string said = testing_support::AsUnprivileged([&runs] {
        const Logged logged = LogTwoLines([&runs] { return RunsFolderChoice(runs.string()); });
        return logged.said + std::to_string(logged.pane.size());
    });
    EXPECT_EQ(said, "phrasecount: cannot write the run's journal \"" + runs.string() +
                        "\": It belongs to another user; the run goes on without it\n2");
    EXPECT_EQ(FilesIn(runs), std::vector<std::string>{});
    EXPECT_EQ(Mode(runs), 0777u);
}

// A file where a folder should be stops the journal, whoever runs the test (root too).
TEST_F(RunJournalTest, AJournalThatCannotBeWrittenIsSaidOncePerRunAndTheLinesGoOn) {
    fs::create_directories(dir.path() / "state");
    std::ofstream(dir.path() / "state" / "phrasecount") << "in the way";
    for (int run_number = 1; run_number <= 2; ++run_number) {
        const RunJournal::Run run(journal);
        log.AppendLine("a:1");
        {
            const RunJournal::Run nested(journal);
            log.AppendLine("b:2");
        }
        log.AppendLine("c:3");
    }
    EXPECT_EQ(pane.log_lines, (std::vector<std::string>{"a:1", "b:2", "c:3", "a:1", "b:2", "c:3"}));
    const std::string said = report.str();
    const std::string line = said.substr(0, said.find('\n') + 1);
    EXPECT_EQ(said, line + line) << said;
    EXPECT_NE(line.find((Runs()).string()), std::string::npos) << line;
    EXPECT_NE(line.find("Not a directory"), std::string::npos) << line;
    EXPECT_EQ(journal.Path(), "");
}

// A disk that fills during a run, with room for part of a line: the part is taken back, the
// lines written before stay whole, the failure is said once, and the pane gets every line.
TEST_F(RunJournalTest, AWriteThatFailsMidRunIsSaidOnceAndTheLinesGoOn) {
    const RunJournal::Run run(journal);
    log.AppendLine("a:1");
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const auto saved_signal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = saved;
    full.rlim_cur = 7;  // "a:1\r\n" and two bytes of the next line
    ::setrlimit(RLIMIT_FSIZE, &full);
    log.AppendLine("b:2");
    log.AppendLine("c:3");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, saved_signal);

    EXPECT_EQ(pane.log_lines, (std::vector<std::string>{"a:1", "b:2", "c:3"}));
    EXPECT_EQ(ReadAll(Runs() / "2026-12-15_10-25-54.123.txt"), "a:1\r\n");
    const std::string said = report.str();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("File too large"), std::string::npos) << said;
}

TEST(RunJournalFolderTest, NoFolderIsSaidOnceAndTheLinesGoOn) {
    const Logged logged = LogTwoLines([] { return RunsFolderFor(nullptr, nullptr); });
    EXPECT_EQ(logged.pane, (std::vector<std::string>{"a:", "b:"}));
    const std::string said = logged.said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("XDG_STATE_HOME"), std::string::npos) << said;
}

}  // namespace
}  // namespace phrasecount
