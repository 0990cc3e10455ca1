#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "environment.h"
#include "sheet_cells.h"
#include "temp_dir.h"
#include "ui/Unit1.h"
#include "ui/qt/log_pane_menu.h"
#include "ui_test_support.h"
#include "window_test.h"

namespace phrasecount {
namespace {

namespace fs = std::filesystem;
using testing_support::ErrorBoxWatcher;
using testing_support::FakeFetcher;
using testing_support::ReadAll;
using testing_support::ScriptedPause;
using testing_support::TempDir;
using testing_support::WorkingDirectory;

// Limits the size of files the test process may write, as a full disk would, and puts the
// limit back. Writes past it fail with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        saved_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, saved_signal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*saved_signal_)(int);
};

class LogMenuTest : public testing_support::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        form->LogMenuForTesting().ask_path = [this](QWidget*, const QString& proposed) {
            proposals.push_back(proposed);
            return answer;
        };
        form->LogMenuForTesting().open_folder = [this](const QUrl& folder) {
            opened.push_back(folder);
            return true;
        };
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->ListBox1->Add("\xCD\xAC\xB3\xF0");
        form->ListBox1->Add("a b");
        QTest::mouseClick(form->Button1, Qt::LeftButton);
    }
    void PressCtrlS(QWidget& focus) {
        focus.setFocus();
        QApplication::processEvents();
        QTest::keyClick(&focus, Qt::Key_S, Qt::ControlModifier);
    }

    TempDir dir;
    // The phrase file is end.txt in the working folder, made before the window.
    WorkingDirectory cwd{dir.path()};
    std::vector<QString> proposals;
    QString answer;
    std::vector<QUrl> opened;
};

TEST_F(LogMenuTest, CtrlSInTheLogPaneSavesThePanesBytesWhereTheUserSays) {
    answer = QString::fromStdString((dir.path() / "saved.txt").string());
    PressCtrlS(*form->Memo1);

    ASSERT_EQ(proposals.size(), 1u);
    const QFileInfo proposed(proposals[0]);
    EXPECT_EQ(proposed.absolutePath(), QString::fromStdString(fs::canonical(dir.path()).string()));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^phrasecount-\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.txt$"))
            .match(proposed.fileName())
            .hasMatch())
        << proposed.fileName().toStdString();
    const std::string text = form->Memo1->GetText();
    EXPECT_NE(text.find("\xCD\xAC\xB3\xF0:"), std::string::npos);
    EXPECT_EQ(ReadAll(dir.path() / "saved.txt"), text);

    // Elsewhere in the window Ctrl+S does nothing.
    PressCtrlS(*form->Memo2);
    EXPECT_EQ(proposals.size(), 1u);
}

TEST_F(LogMenuTest, NoAnswerSavesNothing) {
    ErrorBoxWatcher boxes;
    PressCtrlS(*form->Memo1);
    EXPECT_EQ(proposals.size(), 1u);
    EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(LogMenuTest, AFailedSaveKeepsTheEarlierFileAndShowsThePathAndReason) {
    const fs::path earlier = dir.Write("earlier.txt", "earlier log\r\n");
    answer = QString::fromStdString(earlier.string());
    ErrorBoxWatcher boxes;
    {
        // Room for the earlier file's size, not for the log's.
        const FileSizeLimit full(16);
        form->LogMenuForTesting().SaveLogAs();
    }
    EXPECT_EQ(ReadAll(earlier), "earlier log\r\n");
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.seen[0].text.toStdString(),
              "Cannot save file \"" + earlier.string() + "\". File too large.");
    // Nothing of the failed save is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    // A folder that is not there.
    answer = QString::fromStdString((dir.path() / "missing" / "log.txt").string());
    form->LogMenuForTesting().SaveLogAs();
    ASSERT_EQ(boxes.seen.size(), 2u);
    EXPECT_TRUE(boxes.seen[1].text.startsWith(QStringLiteral("Cannot save file \"") + answer +
                                              QStringLiteral("\". ")))
        << boxes.seen[1].text.toStdString();
}

// Ctrl+S during a run, onto the file its journal writes to (by its name or through a link):
// refused with the reason, and the journal goes on to hold every line of the run. Once the
// run has ended, the same file may be saved over.
TEST_F(LogMenuTest, SavingOverTheJournalOfTheRunInProgressIsRefused) {
    const fs::path state = dir.path() / "state";
    const testing_support::EnvironmentVariable state_home("XDG_STATE_HOME", state.c_str());
    const fs::path runs = state / "phrasecount" / "runs";
    // The journal, not the run's records beside it.
    const auto journal = [&runs] {
        for (const auto& entry : fs::directory_iterator(runs))
            if (entry.path().extension() == ".txt") return entry.path();
        return fs::path();
    };
    const auto link = [&](const fs::path& target) {
        const fs::path name = dir.path() / "link.txt";
        fs::remove(name);
        fs::create_symlink(target, name);
        return name;
    };
    const std::vector<std::function<fs::path()>> targets = {journal,
                                                            [&] { return link(journal()); }};
    for (const auto& target : targets) {
        fs::remove_all(state);
        ErrorBoxWatcher boxes;
        std::string asked;
        const int first_pause = static_cast<int>(pause.durations.size()) + 1;
        pause.at[first_pause] = [&] {
            asked = target().string();
            answer = QString::fromStdString(asked);
            // The error box of the case before took the window's activation.
            form->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
            PressCtrlS(*form->Memo1);
        };
        const std::string before = form->Memo1->GetText();
        const std::size_t asks = proposals.size();
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        ASSERT_EQ(proposals.size(), asks + 1);
        // Every line of the run is in its journal.
        EXPECT_EQ(ReadAll(journal()), form->Memo1->GetText().substr(before.size()));
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].text.toStdString(),
                  "Cannot save file \"" + asked +
                      "\". It is the journal of the run in progress, which goes on writing to "
                      "it: save the log under another name, or there once the run has ended.");
    }
    // The run has ended: its journal is a file like any other.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ErrorBoxWatcher boxes;
    answer = QString::fromStdString(journal().string());
    PressCtrlS(*form->Memo1);
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_EQ(ReadAll(journal()), form->Memo1->GetText());
}

// A phrase file in a folder whose name is not valid in the system's encoding (GBK bytes
// under a UTF-8 locale): the real save dialog opens in that folder, and Enter saves there.
TEST(LogMenuFolder, SaveLogAsProposesThePhraseFilesFolderWhateverBytesNameIt) {
    TempDir dir;
    const fs::path folder = dir.path() /
                            "gbk\xC4\xE3"
                            "dir";
    fs::create_directory(folder);
    std::ofstream(folder / "end.txt") << "a\r\n";
    // A save that went astray would land in the home folder: the test's folder instead.
    const testing_support::EnvironmentVariable home("HOME", dir.path().c_str());
    WorkingDirectory cwd{folder};
    auto form = std::make_unique<TForm1>();
    form->LogMenuForTesting().ask_path = AskWithFileDialog;

    QTimer answer;
    QString opened_in;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) return;
        answer.stop();
        opened_in = dialog->directory().absolutePath();
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    });
    answer.start(20);
    ErrorBoxWatcher boxes;
    form->LogMenuForTesting().SaveLogAs();

    EXPECT_FALSE(opened_in.isEmpty());
    EXPECT_TRUE(boxes.seen.empty()) << boxes.seen[0].text.toStdString();
    std::vector<fs::path> saved;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
        if (entry.path().filename().string().rfind("phrasecount-", 0) == 0)
            saved.push_back(entry.path());
    }
    ASSERT_EQ(saved.size(), 1u) << "the dialog opened in " << opened_in.toStdString();
    EXPECT_EQ(saved[0].parent_path(), folder) << opened_in.toStdString();
    EXPECT_EQ(ReadAll(saved[0]), form->Memo1->GetText());
}

// The menu the log pane opens: the standard edit commands and ours.
// `keys` gets each entry's access key, lower-cased (none: a blank).
std::vector<QString> ChooseFromContextMenu(QWidget& pane, QWidget& viewport, const QString& entry,
                                           std::vector<QChar>* keys = nullptr) {
    std::vector<QString> entries;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            QString text = action->text();
            if (keys != nullptr) {
                const qsizetype amp = text.indexOf(QLatin1Char('&'));
                keys->push_back(amp >= 0 && amp + 1 < text.size() ? text[amp + 1].toLower()
                                                                  : QLatin1Char(' '));
            }
            text.remove(QLatin1Char('&'));
            text = text.section(QLatin1Char('\t'), 0, 0);
            entries.push_back(text);
            if (text == entry) chosen = action;
        }
        menu->close();
        if (chosen != nullptr) chosen->trigger();
    });
    (void)pane;
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20),
                            viewport.mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(&viewport, &event);
    return entries;
}

TEST_F(LogMenuTest, TheContextMenuOpensTheRunsFolderMadeForTheOwnerOnly) {
    const fs::path state = std::getenv("XDG_STATE_HOME");
    std::vector<QChar> keys;
    const std::vector<QString> entries = ChooseFromContextMenu(
        *form->Memo1, *form->Memo1->viewport(), QStringLiteral("Open Runs Folder"), &keys);
    // Every entry of ours has an access key, and no two entries share one.
    ASSERT_EQ(keys.size(), entries.size());
    EXPECT_NE(keys[keys.size() - 1], QLatin1Char(' '));
    EXPECT_NE(keys[keys.size() - 2], QLatin1Char(' '));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        for (std::size_t j = i + 1; j < keys.size(); ++j) {
            if (keys[i] == QLatin1Char(' ')) continue;
            EXPECT_NE(keys[i], keys[j])
                << entries[i].toStdString() << " and " << entries[j].toStdString();
        }
    }
    for (const char* expected : {"Copy", "Select All", "Save Log As\u2026", "Open Runs Folder"}) {
        EXPECT_NE(std::find(entries.begin(), entries.end(), QString::fromUtf8(expected)),
                  entries.end())
            << expected;
    }
    ASSERT_EQ(opened.size(), 1u);
    const fs::path runs = state / "phrasecount" / "runs";
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(runs.string())));
    struct stat info {};
    ASSERT_EQ(::stat(runs.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // The menu's Save Log As is Ctrl+S's.
    answer = QString::fromStdString((dir.path() / "from-menu.txt").string());
    ChooseFromContextMenu(*form->Memo1, *form->Memo1->viewport(),
                          QString::fromUtf8("Save Log As\u2026"));
    EXPECT_EQ(ReadAll(dir.path() / "from-menu.txt"), form->Memo1->GetText());
}

TEST_F(LogMenuTest, ARunsFolderThatCannotBeMadeIsShownInTheErrorBox) {
    std::ofstream(dir.path() / "phrasecount") << "in the way";
    ErrorBoxWatcher boxes;
    {
        const testing_support::EnvironmentVariable state_home("XDG_STATE_HOME", dir.path().c_str());
        form->LogMenuForTesting().OpenRunsFolder();
    }
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text.toStdString(), "Cannot open folder \"" +
                                                    (dir.path() / "phrasecount" / "runs").string() +
                                                    "\". Not a directory.");
}

// With no file manager xdg-open fails: the error box names the folder, as when nothing at
// all could show it, and xdg-open's own complaints stay off standard error.
TEST_F(LogMenuTest, AnXdgOpenThatFailsShowsTheFolderInTheErrorBox) {
    const fs::path bin = dir.path() / "bin";
    fs::create_directories(bin);
    const fs::path asked = dir.path() / "asked";
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf %s \"$1\" > '" << asked.string()
                                    << "'\necho 'xdg-open: no method available' >&2\nexit 3\n";
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const testing_support::EnvironmentVariable path(
        "PATH", (bin.string() + ":" + std::getenv("PATH")).c_str());
    LogPaneMenu fresh(
        *form->Memo1, [] { return std::string("end.txt"); },
        [](const std::string&) { return false; });
    ErrorBoxWatcher boxes;
    testing::internal::CaptureStderr();
    fresh.OpenRunsFolder();
    for (int i = 0; i < 500 && boxes.seen.empty(); ++i) QTest::qWait(10);
    const std::string said = testing::internal::GetCapturedStderr();
    const fs::path runs = fs::path(std::getenv("XDG_STATE_HOME")) / "phrasecount" / "runs";
    EXPECT_EQ(ReadAll(asked), runs.string());
    EXPECT_EQ(said.find("no method"), std::string::npos) << said;
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text.toStdString(), "Cannot open folder \"" + runs.string() +
                                                    "\". No program to show folders was found.");
}

// The window's records of its runs: each run's beside its journal as each phrase is logged,
// in the batch's JSON Lines, and those of every run since start-up through "Save Counts As…"
// in the type the file's name asks for, which LibreOffice opens with every cell as written.
TEST_F(LogMenuTest, SaveCountsAsWritesTheRecordsOfTheRunsInTheTypeChosen) {
    // This run's files in a state folder of the test's own; SetUp's run is in the suite's.
    const fs::path state = dir.path() / "state";
    const testing_support::EnvironmentVariable state_home("XDG_STATE_HOME", state.c_str());
    const fs::path runs = state / "phrasecount" / "runs";
    const auto files = [&](const char* extension) {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(runs))
            if (entry.path().extension() == extension) found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        return found;
    };
    // 找到相关网页约…篇，用时: the page's count label; a page without one; the verification page.
    const std::string found = "\xD5\xD2\xB5\xBD\xCF\xE0\xB9\xD8\xCD\xF8\xD2\xB3\xD4\xBC";
    const std::string time = "\xC6\xAA\xA3\xAC\xD3\xC3\xCA\xB1";
    fetch.page = [&](int, const std::string& phrase) -> std::string {
        if (phrase == "=SUM(1,2)") return "<p>" + found + "1,234" + time + "</p>";
        if (phrase == "001") return "<p>" + found + "7" + time + "</p>";
        if (phrase == "verify")
            return "<title>\xB0\xD9\xB6\xC8\xB0\xB2\xC8\xAB\xD1\xE9\xD6\xA4</title>";
        return "<p>no count here</p>";
    };
    fetch.failing.insert("fail");
    for (const char* phrase : {"=SUM(1,2)", "001", "none", "fail", "verify"})
        form->ListBox1->Add(phrase);
    // At the second phrase's fetch, the first record is on disk already.
    std::string at_second_fetch;
    fetch.at[static_cast<int>(fetch.addresses.size()) + 2] = [&] {
        const std::vector<fs::path> records = files(".jsonl");
        at_second_fetch = records.size() == 1 ? ReadAll(records[0]) : "no records file";
    };
    QTest::mouseClick(form->Button1, Qt::LeftButton);

    // The run's journal, and its records beside it.
    const std::vector<fs::path> journals = files(".txt");
    const std::vector<fs::path> records = files(".jsonl");
    ASSERT_EQ(journals.size(), 1u);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].stem(), journals[0].stem());
    std::vector<nlohmann::json> second;
    std::istringstream lines(ReadAll(records[0]));
    for (std::string line; std::getline(lines, line);)
        second.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(second.size(), 7u);
    const std::string kept = ReadAll(records[0]);
    EXPECT_EQ(at_second_fetch, kept.substr(0, kept.find('\n') + 1));
    for (std::size_t i = 0; i < second.size(); ++i) {
        EXPECT_EQ(second[i]["index"], i + 1);
        EXPECT_EQ(second[i]["host"], "search.test");
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"))
                .match(QString::fromStdString(second[i]["time"]))
                .hasMatch())
            << second[i];
    }
    EXPECT_EQ(second[2]["phrase"], "=SUM(1,2)");
    EXPECT_EQ(second[2]["count"], 1234);
    EXPECT_EQ(second[2]["outcome"], "ok");
    EXPECT_EQ(second[2]["reason"], "");
    EXPECT_EQ(second[2]["fragment"], "网页约1,234篇，");
    EXPECT_EQ(second[4]["outcome"], "no count");
    EXPECT_EQ(second[4]["count"], nullptr);
    EXPECT_EQ(second[5]["outcome"], "failed");
    EXPECT_EQ(second[5]["reason"], "scripted failure");
    EXPECT_EQ(second[6]["outcome"], "blocked");
    // The journal and the log pane are as they were: the log pane's lines only.
    const std::string journal = ReadAll(journals[0]);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), '\n'), 7);

    // Save Counts As from the pane's menu, in each type.
    QString counts_answer;
    form->LogMenuForTesting().ask_counts_path = [&](QWidget*, const QString&) {
        return counts_answer;
    };
    for (const char* type : {"jsonl", "tsv", "csv", "xlsx"}) {
        counts_answer =
            QString::fromStdString((dir.path() / (std::string("counts.") + type)).string());
        ChooseFromContextMenu(*form->Memo1, *form->Memo1->viewport(),
                              QString::fromUtf8("Save Counts As\u2026"));
    }
    // Every run since start-up: SetUp's two records, then this run's as its file holds them.
    const std::string saved = ReadAll(dir.path() / "counts.jsonl");
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 9);
    EXPECT_EQ(saved.substr(saved.size() - kept.size()), kept);
    const std::string tsv = ReadAll(dir.path() / "counts.tsv");
    EXPECT_EQ(tsv.substr(0, tsv.find('\n')),
              "index\tphrase\tcount\toutcome\treason\ttime\thost\tfragment");
    EXPECT_EQ(std::count(tsv.begin(), tsv.end(), '\n'), 10);
    // Through LibreOffice: the formula-like phrase is text, the count a number, no formula.
    for (const char* type : {"csv", "xlsx"}) {
        SCOPED_TRACE(type);
        const nlohmann::json sheet =
            testing_support::SheetCells(dir.path() / (std::string("counts.") + type));
        ASSERT_TRUE(sheet.is_object());
        const nlohmann::json& rows = sheet["rows"];
        ASSERT_EQ(rows.size(), 10u);
        for (const auto& row : rows)
            for (const auto& cell : row) EXPECT_NE(cell[1], "f") << cell;
        const nlohmann::json& sum = rows[5];
        EXPECT_EQ(sum[1], nlohmann::json::array(
                              {std::string(type) == "csv" ? "'=SUM(1,2)" : "=SUM(1,2)", "s"}));
        EXPECT_EQ(sum[2], nlohmann::json::array({1234, "n"}));
        EXPECT_EQ(sum[6], nlohmann::json::array({"search.test", "s"}));
        if (std::string(type) == "xlsx") {
            EXPECT_EQ(rows[6][1], nlohmann::json::array({"001", "s"}));
            EXPECT_EQ(sum[5][1], "d");
        }
    }
}

}  // namespace
}  // namespace phrasecount
