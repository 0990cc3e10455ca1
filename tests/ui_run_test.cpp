#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "lookup/query_address.h"
#include "temp_dir.h"
#include "ui/Unit1.h"
#include "ui/qt/button.h"
#include "ui/qt/error_box.h"
#include "ui_test_support.h"
#include "window_test.h"

namespace phrasecount {
namespace {

using testing_support::ErrorBoxWatcher;
using testing_support::FakeFetcher;
using testing_support::PostClick;
using testing_support::ScriptedPause;

const std::string kPages = std::string(PagesMarker);

std::string LogOf(const std::vector<std::string>& lines) {
    std::string log = "Memo1\r\n";
    for (const std::string& line : lines) log += line + "\r\n";
    return log;
}

// Fragment of the fake's n-th page.
std::string Fragment(int n) { return kPages + std::to_string(n); }

class LookupRunTest : public testing_support::WindowTest {};

TEST_F(LookupRunTest, GoLogsEveryPhraseWithItsFragment) {
    const std::vector<std::string> phrases{"\xCD\xAC\xB3\xF0", "a b", ""};
    SetPhrases(phrases);
    QTest::mouseClick(form->Button1, Qt::LeftButton);

    EXPECT_EQ(form->Memo1->GetText(),
              LogOf({"\xCD\xAC\xB3\xF0:" + Fragment(1), "a b:" + Fragment(2), ":" + Fragment(3)}));
    ASSERT_EQ(fetch.addresses.size(), 3u);
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        EXPECT_EQ(fetch.addresses[i], QueryAddress(testing_support::kFakeHost, phrases[i]));
    }
    EXPECT_EQ(form->Memo2->GetText(), "<p>" + Fragment(3) + std::string(TimeMarker) + "</p>");
    EXPECT_EQ(form->Edit1->GetText(), "");
    EXPECT_EQ(pause.durations, (std::vector<int>{1000, 1000, 1000}));
}

// The buttons reach the run through the event step; what a stop or a nested run does to
// the run's phrases is lookup_run_test's. STOP is taken at the event step that follows the
// press; the flag is tested just before that step, so the run still does one more phrase.
TEST_F(LookupRunTest, StopPressedDuringAFetchEndsTheRunAfterOneMorePhrase) {
    SetPhrases({"p1", "p2", "p3", "p4", "p5"});
    fetch.at[1] = [this] { PostClick(*form->Button2); };
    QTest::mouseClick(form->Button1, Qt::LeftButton);

    EXPECT_EQ(form->Memo1->GetText(), LogOf({"p1:" + Fragment(1), "p2:" + Fragment(2)}));
    EXPECT_EQ(fetch.addresses.size(), 2u);
    // A run that stops ends before its event step and its pause.
    EXPECT_EQ(pause.durations.size(), 1u);
    EXPECT_TRUE(StopRequested);
}

TEST_F(LookupRunTest, GoDuringARunNestsASecondRun) {
    SetPhrases({"a", "b"});
    fetch.at[1] = [this] { PostClick(*form->Button1); };
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    // Outer a, then the inner run over the whole list, then the outer run's b.
    EXPECT_EQ(form->Memo1->GetText(), LogOf({"a:" + Fragment(1), "a:" + Fragment(2),
                                             "b:" + Fragment(3), "b:" + Fragment(4)}));
    EXPECT_EQ(pause.durations.size(), 4u);
}

TEST_F(LookupRunTest, ClosingDuringARunKeepsTheWindowUntilTheRunEnds) {
    SetPhrases({"a", "b", "c"});
    std::vector<bool> visible;
    fetch.at[1] = [this] { QCoreApplication::postEvent(form.get(), new QCloseEvent); };
    fetch.at[2] = [&] { visible.push_back(form->isVisible()); };
    fetch.at[3] = [&] { visible.push_back(form->isVisible()); };
    bool run_over_when_loop_ended = false;
    QTimer::singleShot(0, [this] { PostClick(*form->Button1); });
    const int code = QApplication::exec();
    run_over_when_loop_ended = fetch.addresses.size() == 3;

    EXPECT_EQ(code, 0);
    EXPECT_TRUE(run_over_when_loop_ended);
    EXPECT_EQ(visible, (std::vector<bool>{true, true}));
    EXPECT_EQ(form->Memo1->GetText(),
              LogOf({"a:" + Fragment(1), "b:" + Fragment(2), "c:" + Fragment(3)}));
}

TEST_F(LookupRunTest, ClosingWhileIdleEndsTheEventLoopAtOnce) {
    QTimer::singleShot(0, [this] { QCoreApplication::postEvent(form.get(), new QCloseEvent); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(fetch.addresses.empty());
}

TEST(ClickHandler, WhatEscapesIsShownAndTheProgramGoesOn) {
    toolkit::TButton button(nullptr);
    button.show();
    int clicks = 0;
    button.OnClick = [&] {
        if (++clicks == 1) throw std::runtime_error("List index out of bounds");
    };
    ErrorBoxWatcher boxes;
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text.toStdString(), "List index out of bounds.");
    EXPECT_EQ(boxes.seen[0].caption.toStdString(), "ui_tests");
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.seen[0].buttons, 1);

    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(boxes.seen.size(), 1u);
}

class FormCreateTest : public testing::Test {
  protected:
    testing_support::TempDir dir;
    testing_support::WorkingDirectory cwd{dir.path()};
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>();
};

TEST_F(FormCreateTest, LoadsEndTxtIntoThePhraseList) {
    dir.Write("end.txt", "\xEF\xBB\xBF\xCD\xAC\r\nb\rc\n\n");
    ErrorBoxWatcher boxes;
    form->DoCreate();
    EXPECT_TRUE(boxes.seen.empty());
    ASSERT_EQ(form->ListBox1->Count(), 4);
    EXPECT_EQ(form->ListBox1->Item(0), "\xEF\xBB\xBF\xCD\xAC");
    EXPECT_EQ(form->ListBox1->Item(1), "b");
    EXPECT_EQ(form->ListBox1->Item(2), "c");
    EXPECT_EQ(form->ListBox1->Item(3), "");
}

TEST_F(FormCreateTest, MissingEndTxtShowsTheErrorBoxAndLeavesTheListEmpty) {
    ErrorBoxWatcher boxes(form.get());
    form->DoCreate();
    ASSERT_EQ(boxes.seen.size(), 1u);
    const std::string path = (std::filesystem::current_path() / "end.txt").string();
    EXPECT_EQ(boxes.seen[0].text.toStdString(),
              "Cannot open file \"" + path + "\". No such file or directory.");
    EXPECT_EQ(boxes.seen[0].caption.toStdString(), "ui_tests");
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Critical);
    EXPECT_FALSE(boxes.seen[0].window_visible_before);
    EXPECT_EQ(form->ListBox1->Count(), 0);

    // Go with an empty list fetches and logs nothing.
    ScriptedPause pause;
    FakeFetcher fetch;
    form->SetPauseForTesting(&pause);
    form->SetFetcherForTesting(&fetch);
    form->show();
    StopRequested = true;
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_FALSE(StopRequested);
    EXPECT_TRUE(fetch.addresses.empty());
    EXPECT_EQ(form->Memo1->GetText(), "Memo1\r\n");
}

}  // namespace
}  // namespace phrasecount
