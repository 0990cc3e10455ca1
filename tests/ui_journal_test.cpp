#include <gtest/gtest.h>

#include <QApplication>
#include <QMetaObject>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "environment.h"
#include "temp_dir.h"
#include "ui/Unit1.h"
#include "ui_test_support.h"
#include "window_test.h"

namespace phrasecount {
namespace {

namespace fs = std::filesystem;
using testing_support::ErrorBoxWatcher;
using testing_support::FakeFetcher;
using testing_support::PostClick;
using testing_support::ReadAll;
using testing_support::ScriptedPause;
using testing_support::TempDir;

// Fails every fetch.
class FailingFetcher final : public PageFetcher {
  public:
    FetchResult Get(const std::string&) override {
        ++fetches;
        return Fail("refused");
    }
    int fetches = 0;
};

class JournalTest : public testing_support::WindowTest {
  protected:
    fs::path Runs() const { return dir.path() / "phrasecount" / "runs"; }
    std::vector<fs::path> Journals() const {
        std::vector<fs::path> files;
        if (fs::is_directory(Runs())) {
            for (const auto& entry : fs::directory_iterator(Runs())) files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        return files;
    }
    // What the log pane got from the runs: its text after the initial "Memo1" line.
    std::string LoggedLines() const {
        const std::string text = form->Memo1->GetText();
        const std::string initial = "Memo1\r\n";
        EXPECT_EQ(text.substr(0, initial.size()), initial);
        return text.substr(initial.size());
    }

    TempDir dir;
    // The runs' folder goes under a state folder of the test's own.
    testing_support::EnvironmentVariable state_home{"XDG_STATE_HOME", dir.path().c_str()};
};

TEST_F(JournalTest, ARunsJournalHoldsThePanesLinesByteForByte) {
    SetPhrases({"\xCD\xAC\xB3\xF0", "a b", ""});
    // At the first event step the first line is in the file already.
    std::string at_first_event_step;
    fetch.at[1] = [&] {
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                const std::vector<fs::path> files = Journals();
                at_first_event_step = files.empty() ? "no journal" : ReadAll(files[0]);
            },
            Qt::QueuedConnection);
    };
    QTest::mouseClick(form->Button1, Qt::LeftButton);

    ASSERT_EQ(Journals().size(), 1u);
    EXPECT_EQ(ReadAll(Journals()[0]), LoggedLines());
    EXPECT_EQ(at_first_event_step, LoggedLines().substr(0, LoggedLines().find("\r\n") + 2));

    // The next run has a file of its own.
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    ASSERT_EQ(Journals().size(), 2u);
    EXPECT_EQ(ReadAll(Journals()[0]) + ReadAll(Journals()[1]), LoggedLines());
}

TEST_F(JournalTest, ANestedRunWritesToTheJournalOfTheRunItIsNestedIn) {
    SetPhrases({"a", "b"});
    fetch.at[1] = [this] { PostClick(*form->Button1); };
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    ASSERT_EQ(fetch.addresses.size(), 4u);
    ASSERT_EQ(Journals().size(), 1u);
    EXPECT_EQ(ReadAll(Journals()[0]), LoggedLines());
}

TEST_F(JournalTest, AStoppedRunsJournalEndsWhereTheLogEnds) {
    SetPhrases({"a", "b", "c", "d"});
    fetch.at[1] = [this] { PostClick(*form->Button2); };
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    ASSERT_EQ(fetch.addresses.size(), 2u);
    ASSERT_EQ(Journals().size(), 1u);
    EXPECT_EQ(ReadAll(Journals()[0]), LoggedLines());
}

TEST_F(JournalTest, TheTenthFailuresLineIsInTheJournal) {
    FailingFetcher failing;
    form->SetFetcherForTesting(&failing);
    std::vector<std::string> phrases;
    for (int i = 1; i <= 12; ++i) phrases.push_back("p" + std::to_string(i));
    SetPhrases(phrases);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    ASSERT_EQ(failing.fetches, 10);
    ASSERT_EQ(Journals().size(), 1u);
    EXPECT_EQ(ReadAll(Journals()[0]), LoggedLines());
    EXPECT_NE(LoggedLines().find("p10:"), std::string::npos);
}

// Root passes permission bits, so a file in the folder's place is what stops the journal.
TEST_F(JournalTest, AJournalThatCannotBeWrittenIsSaidOnStandardErrorAndTheRunGoesOn) {
    std::ofstream(dir.path() / "phrasecount") << "in the way";
    SetPhrases({"a", "b", "c"});
    ErrorBoxWatcher boxes(form.get());
    testing::internal::CaptureStderr();
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_EQ(fetch.addresses.size(), 3u);
    const std::string logged = LoggedLines();
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 3);
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(Runs().string()), std::string::npos) << said;
}

}  // namespace
}  // namespace phrasecount
