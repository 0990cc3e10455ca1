#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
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
        // The journals, not the runs' records beside them.
        if (fs::is_directory(Runs())) {
            for (const auto& entry : fs::directory_iterator(Runs()))
                if (entry.path().extension() == ".txt") files.push_back(entry.path());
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

// The notices showing: message boxes that are not modal.
std::vector<QMessageBox*> Notices() {
    std::vector<QMessageBox*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box != nullptr && box->isVisible() && !box->isModal()) found.push_back(box);
    }
    return found;
}

// Root passes permission bits, so a file in the folder's place is what stops the journal.
// A program started from a menu has no terminal: the window tells of it, once a run,
// without a modal box that would hold the run up.
TEST_F(JournalTest, AJournalThatCannotBeWrittenIsToldInTheWindowOnceAndTheRunGoesOn) {
    std::ofstream(dir.path() / "phrasecount") << "in the way";
    SetPhrases({"a", "b", "c"});
    ErrorBoxWatcher boxes(form.get());
    for (int run = 1; run <= 2; ++run) {
        testing::internal::CaptureStderr();
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        const std::string said = testing::internal::GetCapturedStderr();

        EXPECT_EQ(fetch.addresses.size(), 3u * run);
        const std::string logged = LoggedLines();
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 3 * run);
        EXPECT_TRUE(boxes.seen.empty());
        // Once (the test platform may add lines of its own).
        const std::string report =
            "phrasecount: cannot write the run's journal \"" + Runs().string();
        EXPECT_NE(said.find(report), std::string::npos) << said;
        EXPECT_EQ(said.find(report, said.find(report) + 1), std::string::npos) << said;
        const std::vector<QMessageBox*> notices = Notices();
        ASSERT_EQ(notices.size(), 1u) << "run " << run;
        const std::string told = notices[0]->text().toStdString();
        EXPECT_EQ(told.rfind("Cannot write the run's journal \"" + Runs().string(), 0), 0u) << told;
        EXPECT_EQ(told.back(), '.') << told;
        EXPECT_EQ(notices[0]->icon(), QMessageBox::Warning);
        EXPECT_EQ(notices[0]->windowTitle(), QString::fromStdString(toolkit::Application->Title()));
    }
    Notices()[0]->button(QMessageBox::Ok)->click();
    QApplication::processEvents();
    EXPECT_TRUE(Notices().empty());
}

}  // namespace
}  // namespace phrasecount
