// Every way text leaves the window's two panes, on the window's own panes, with real key
// and mouse events and the real clipboard: what leaves must be exactly what went in, in
// order, whatever the length of the log and of its lines.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lookup/pane_text.h"
#include "ui/Unit1.h"
#include "ui/qt/gbk.h"
#include "ui_test_support.h"

namespace phrasecount {
namespace {

using testing_support::BytesEqual;
using testing_support::TextsEqual;
using toolkit::DecodeGbk;

// Short lines of a run's log, some Chinese, now and then an empty one.
std::string ShortLine(int n) {
    if (n % 97 == 13) return std::string();
    return "\xCD\xAC\xB3\xF0" + std::to_string(n) + ":\xCD\xF8\xD2\xB3\xD4\xBC" +
           std::to_string(n * 37);  // 同仇<n>:网页约<m>
}

// A line of markup as long as asked, with Chinese in it so that bytes and characters differ.
std::string LongLine(std::size_t bytes) {
    std::string line;
    while (line.size() < bytes) {
        line += "<div class=\"c-abstract\">\xD3\xC3\xCA\xB1 " + std::to_string(line.size()) +
                "</div>";  // 用时
    }
    return line;
}

// A line with no place to wrap: letters, digits and the punctuation of minified code that a
// line may not break at, and no blank.
std::string UnbrokenLine(std::size_t bytes) {
    static constexpr std::string_view kRun = "abc.def_ghi=jklMNO123pqr";
    std::string line;
    line.reserve(bytes + kRun.size());
    while (line.size() < bytes) line += kRun;
    line.resize(bytes);
    return line;
}

struct Lines {
    const char* name;
    std::function<std::vector<std::string>()> make;
};

void PrintTo(const Lines& c, std::ostream* out) { *out << c.name; }

const Lines kLogs[] = {
    // The log of the report: a line longer than what the widget keeps laid out, among short
    // ones.
    {"LongLineAmongShortOnes",
     [] {
         return std::vector<std::string>{ShortLine(1), ShortLine(2), "p3:" + LongLine(94 << 10),
                                         ShortLine(4), ShortLine(5)};
     }},
    {"OneFiveMegabyteLine", [] { return std::vector<std::string>{LongLine(5 << 20)}; }},
    {"HundredThousandShortLines",
     [] {
         std::vector<std::string> lines;
         for (int n = 0; n < 100'000; ++n) lines.push_back(ShortLine(n));
         return lines;
     }},
    {"Mix",
     [] {
         std::vector<std::string> lines;
         for (int n = 0; n < 3000; ++n) {
             lines.push_back(n % 700 == 350 ? LongLine(static_cast<std::size_t>(n) << 6)
                                            : ShortLine(n));
         }
         return lines;
     }},
};

// Lines that Qt lays out in time growing with the square of a word's length unless the pane
// bounds it: the panes must still give every byte back every way.
const Lines kUnbroken[] = {
    {"OneMegabyteWithoutABlank", [] { return std::vector<std::string>{UnbrokenLine(1 << 20)}; }},
    {"UnbrokenRunsAmongWords",
     [] {
         return std::vector<std::string>{ShortLine(1),
                                         "p2:<div class=\"c-abstract\">" + UnbrokenLine(300 << 10) +
                                             " \xD3\xC3\xCA\xB1 " + UnbrokenLine(200 << 10) +
                                             "</div>",
                                         "   " + UnbrokenLine(100 << 10), ShortLine(4)};
     }},
};

// The text as the user reads it: every line break one '\n'.
QString AsRead(const std::string& bytes) {
    return DecodeGbk(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// What the screen-reader interface reads between two offsets, line breaks made '\n'.
QString AccessibleText(QWidget& pane) {
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&pane);
    if (access == nullptr || access->textInterface() == nullptr) return QStringLiteral("<none>");
    QAccessibleTextInterface& text = *access->textInterface();
    QString read = text.text(0, text.characterCount());
    read.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
    return read;
}

// The window with one of its panes filled, active, as after a run.
class PaneExits : public testing::TestWithParam<Lines> {
  protected:
    void SetUp() override {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QApplication::clipboard()->clear();
    }
    void TearDown() override { QAccessible::setActive(false); }

    // Fills the log pane line by line as a run does, events dispatched between lines.
    void FillLog() {
        expected = "Memo1\r\n";
        int n = 0;
        for (const std::string& line : GetParam().make()) {
            form->Memo1->AppendLine(line);
            AppendPaneLine(expected, line);
            if (++n % 1000 == 0 || line.size() > 1000) QApplication::processEvents();
        }
        QApplication::processEvents();
    }
    // The result pane gets the lines as one page.
    void FillResult() {
        std::string page;
        for (const std::string& line : GetParam().make()) page += line + "\n";
        expected = PaneText(page);
        ASSERT_TRUE(form->Memo2->SetText(page));
        QApplication::processEvents();
    }

    // Click, Ctrl+A, Ctrl+C.
    QString SelectAllAndCopy(QPlainTextEdit& pane) {
        QApplication::clipboard()->clear();
        QTest::mouseClick(pane.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::keyClick(&pane, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&pane, Qt::Key_C, Qt::ControlModifier);
        return QApplication::clipboard()->text();
    }
    // Ctrl+Home, Ctrl+Shift+End, Ctrl+C.
    QString KeyboardSelectionCopied(QPlainTextEdit& pane) {
        QApplication::clipboard()->clear();
        pane.setFocus();
        QTest::keyClick(&pane, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&pane, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(&pane, Qt::Key_C, Qt::ControlModifier);
        return QApplication::clipboard()->text();
    }
    // The mouse pressed at the text's first character, the view scrolled to the end with
    // the button held, released below the last line, then Ctrl+C.
    QString MouseDragCopied(QPlainTextEdit& pane) {
        QApplication::clipboard()->clear();
        QWidget& view = *pane.viewport();
        // No selection left to press on: a press on selected text starts drag and drop.
        pane.setFocus();
        QTest::keyClick(&pane, Qt::Key_Home, Qt::ControlModifier);
        pane.verticalScrollBar()->setValue(0);
        QApplication::processEvents();
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(1, 2));
        for (int before = -1; before != pane.verticalScrollBar()->maximum();) {
            before = pane.verticalScrollBar()->maximum();
            pane.verticalScrollBar()->setValue(pane.verticalScrollBar()->maximum());
            QApplication::processEvents();
        }
        const QPoint end(view.width() - 2, view.height() - 2);
        QTest::mouseMove(&view, end);
        QMouseEvent move(QEvent::MouseMove, end, view.mapToGlobal(end), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &move);
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, end);
        QTest::keyClick(&pane, Qt::Key_C, Qt::ControlModifier);
        return QApplication::clipboard()->text();
    }

    void ExpectEveryWayOutGives(QPlainTextEdit& pane, const toolkit::PaneWidget& text) {
        const QString read = AsRead(expected);
        EXPECT_TRUE(BytesEqual(text.GetText(), expected)) << "get text";
        const QString copied = SelectAllAndCopy(pane);
        EXPECT_EQ(copied.size(), read.size()) << "select all, copy";
        EXPECT_TRUE(TextsEqual(copied, read)) << "select all, copy";
        const QString keyed = KeyboardSelectionCopied(pane);
        EXPECT_EQ(keyed.size(), read.size()) << "keyboard selection";
        EXPECT_TRUE(TextsEqual(keyed, read)) << "keyboard selection";
        const QString dragged = MouseDragCopied(pane);
        EXPECT_EQ(dragged.size(), read.size()) << "mouse drag";
        EXPECT_TRUE(TextsEqual(dragged, read)) << "mouse drag";
        if (check_reader_text) {
            EXPECT_TRUE(TextsEqual(AccessibleText(pane), read)) << "screen reader, after the user";
        }
        EXPECT_TRUE(BytesEqual(text.GetText(), expected)) << "get text after all that";
    }

    std::unique_ptr<TForm1> form = std::make_unique<TForm1>();
    std::string expected;
    // Reading the accessible text without a screen reader running reads the widget as it
    // is, which may hold a long word cut where its rows start: a screen reader joins them.
    bool check_reader_text = true;
};

TEST_P(PaneExits, TheLogGivesBackEveryLineEveryWay) {
    FillLog();
    ExpectEveryWayOutGives(*form->Memo1, *form->Memo1);
}

TEST_P(PaneExits, TheResultPaneGivesBackThePageEveryWay) {
    FillResult();
    ExpectEveryWayOutGives(*form->Memo2, *form->Memo2);
}

// A screen reader reads the panes without touching them: running before the run, or
// started after it.
TEST_P(PaneExits, AScreenReaderReadsTheWholeLog) {
    QAccessible::setActive(true);
    FillLog();
    const QString read = AccessibleText(*form->Memo1);
    EXPECT_EQ(read.size(), AsRead(expected).size());
    EXPECT_TRUE(TextsEqual(read, AsRead(expected)));
    EXPECT_TRUE(BytesEqual(form->Memo1->GetText(), expected));
}

TEST_P(PaneExits, AScreenReaderStartedLaterReadsTheWholeTextOfBothPanes) {
    FillLog();
    const std::string log = expected;
    FillResult();
    QAccessible::setActive(true);
    QApplication::processEvents();
    EXPECT_TRUE(TextsEqual(AccessibleText(*form->Memo1), AsRead(log)));
    EXPECT_TRUE(TextsEqual(AccessibleText(*form->Memo2), AsRead(expected)));
}

INSTANTIATE_TEST_SUITE_P(Texts, PaneExits, testing::ValuesIn(kLogs),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Before the panes bounded it, the click (the pane then takes the whole text) or the log's
// append did not come back for minutes: these fail by the test's time limit.
using UnbrokenExits = PaneExits;

TEST_P(UnbrokenExits, TheLogGivesBackEveryLineEveryWay) {
    check_reader_text = false;
    FillLog();
    ExpectEveryWayOutGives(*form->Memo1, *form->Memo1);
}

TEST_P(UnbrokenExits, TheResultPaneGivesBackThePageEveryWay) {
    check_reader_text = false;
    FillResult();
    ExpectEveryWayOutGives(*form->Memo2, *form->Memo2);
}

INSTANTIATE_TEST_SUITE_P(Texts, UnbrokenExits, testing::ValuesIn(kUnbroken),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A screen reader started after the panes cut a long word reads it whole. (Uncut, the word
// costs its square to lay out: a short one here.)
using PaneReader = PaneExits;

TEST_F(PaneReader, AScreenReaderStartedLaterReadsAnUnbrokenWordWhole) {
    const std::string line = "p1:" + UnbrokenLine(24 << 10) + " " + UnbrokenLine(8 << 10);
    expected = "Memo1\r\n";
    form->Memo1->AppendLine(line);
    AppendPaneLine(expected, line);
    const std::string log = expected;
    ASSERT_TRUE(form->Memo2->SetText(line));
    QApplication::processEvents();
    form->Memo2->setFocus();  // the whole page, cut
    QApplication::processEvents();
    QAccessible::setActive(true);
    QApplication::processEvents();
    EXPECT_EQ(AccessibleText(*form->Memo1).size(), AsRead(log).size());
    EXPECT_EQ(AccessibleText(*form->Memo2).size(), AsRead(PaneText(line)).size());
    EXPECT_TRUE(TextsEqual(AccessibleText(*form->Memo1), AsRead(log)));
    EXPECT_TRUE(TextsEqual(AccessibleText(*form->Memo2), AsRead(PaneText(line))));
    EXPECT_TRUE(BytesEqual(form->Memo2->GetText(), PaneText(line)));
}

}  // namespace
}  // namespace phrasecount
