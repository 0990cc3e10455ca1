// The log pane: what it gives back and shows must be every line appended, each on a line of
// its own, however long the log, while its widget holds only the last lines of a long one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "bytes_match.h"
#include "lookup/pane_text.h"
#include "ui/qt/gbk.h"
#include "ui/qt/log_pane.h"
#include "ui_test_support.h"

namespace phrasecount::toolkit {
namespace {

using testing_support::BytesEqual;

// Short lines of a run's log, with some Chinese, an empty one and now and then a long one.
std::string LogLine(int n) {
    if (n % 97 == 13) return std::string();
    if (n % 500 == 250) return "long:" + std::string(1536, 'w');
    return "\xCD\xAC\xB3\xF0" + std::to_string(n) + ":\xCD\xF8\xD2\xB3\xD4\xBC" +
           std::to_string(n * 37);  // 同仇<n>:网页约<m>
}

QString Shown(const TLogPane& memo) { return memo.document()->toPlainText(); }

QString ShownOf(const std::string& bytes) {
    return DecodeGbk(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

class LogPaneTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(testing_support::ShowActive(memo)); }
    // Appends lines first..end-1 to the pane and to `expected` by the pane text's rule.
    void Append(int first, int end) {
        for (int n = first; n < end; ++n) {
            memo.AppendLine(LogLine(n));
            AppendPaneLine(expected, LogLine(n));
        }
    }
    void PlaceCaret(int position) {
        QTextCursor caret(memo.document());
        caret.setPosition(position);
        memo.setTextCursor(caret);
    }
    // Where line n of the log starts in the document: each earlier line and its break.
    int StartOfLine(int n) const {
        int position = 0;
        for (int i = 0; i < n; ++i) position += static_cast<int>(DecodeGbk(LogLine(i)).size()) + 1;
        return position;
    }
    int StartByteOfLine(int n) const {
        std::size_t byte = 0;
        for (int i = 0; i < n; ++i) byte += LogLine(i).size() + 2;
        return static_cast<int>(byte);
    }
    TLogPane memo{nullptr};
    std::string expected;
};

TEST_F(LogPaneTest, ThousandsOfLinesGiveBackTheExactBytesAndShowOneLineEach) {
    Append(0, 3000);
    EXPECT_TRUE(BytesEqual(memo.GetText(), expected));
    EXPECT_TRUE(BytesEqual(Shown(memo).toStdString(), ShownOf(expected).toStdString()));
    // The pane is its window's focus, so its widget holds every line, each a block of its
    // own (the last, empty one after the last line break).
    EXPECT_EQ(memo.document()->blockCount(), 3000 + 1);
}

// What the screen holds after each append must be what a paint of the whole pane draws,
// whether the line was short, empty or long, and also once the view has started to scroll.
TEST_F(LogPaneTest, TheScreenAfterEachAppendIsWhatAWholePaintDraws) {
    memo.clearFocus();  // no caret, which blinks
    ASSERT_FALSE(memo.hasFocus());
    QScreen& screen = *memo.screen();
    auto on_screen = [&] {
        return screen.grabWindow(memo.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    auto whole_paint = [&] { return memo.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    for (int n = 0; n < 520; ++n) {
        memo.AppendLine(LogLine(n));
        QApplication::processEvents();
        if (n % 13 == 0 || n % 97 == 13 || n % 500 == 250 || n % 500 == 251) {
            const QImage shown = on_screen();
            ASSERT_FALSE(shown.isNull());
            ASSERT_TRUE(shown == whole_paint()) << "after line " << n;
        }
    }
}

// A long log's widget holds only its last lines while the user leaves it alone; its bytes
// hold them all, and the rest comes back when the view reaches the top or the user takes
// the pane.
class LongLog : public LogPaneTest {
  protected:
    void SetUp() override {
        LogPaneTest::SetUp();
        memo.clearFocus();
        ASSERT_FALSE(memo.hasFocus());
        Append(0, 6000);
        ASSERT_LT(memo.document()->characterCount(), ShownOf(expected).size() / 3);
    }
};

TEST_F(LongLog, GivesBackEveryByteAndShowsEveryLineFromTheTop) {
    EXPECT_TRUE(BytesEqual(memo.GetText(), expected));
    QScrollBar& bar = *memo.verticalScrollBar();
    for (int before = -1; before != memo.document()->characterCount();) {
        before = memo.document()->characterCount();
        bar.setValue(bar.minimum());
        QApplication::processEvents();
        // What came back went above the view, which stays on the lines it showed.
        if (memo.document()->characterCount() != before) {
            EXPECT_GT(bar.value(), 0);
        }
    }
    EXPECT_TRUE(BytesEqual(Shown(memo).toStdString(), ShownOf(expected).toStdString()));
    EXPECT_TRUE(BytesEqual(memo.GetText(), expected));
    Append(6000, 6100);
    EXPECT_TRUE(BytesEqual(memo.GetText(), expected));
}

// Qt keeps about half a kilobyte for every line the widget holds, however short: a long
// log of short lines is held by its lines, a few screens of them.
TEST_F(LongLog, HoldsAFewScreensOfShortLines) {
    EXPECT_LE(memo.document()->blockCount(), 128 + 1);
    const int screen = memo.viewport()->height() / memo.fontMetrics().lineSpacing();
    EXPECT_GE(memo.document()->blockCount(), 2 * screen);
    EXPECT_TRUE(BytesEqual(memo.GetText(), expected));
}

TEST_F(LongLog, TheUserEditsTheWholeLog) {
    memo.setFocus();
    EXPECT_TRUE(BytesEqual(Shown(memo).toStdString(), ShownOf(expected).toStdString()));
    QTest::keyClick(&memo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(&memo, "Z");
    expected.insert(0, "Z");
    EXPECT_TRUE(BytesEqual(memo.GetText(), expected));
    // Edited, the widget holds the only copy: no line may leave it any more.
    memo.clearFocus();
    Append(6000, 8000);
    EXPECT_TRUE(BytesEqual(memo.GetText(), expected));
    EXPECT_TRUE(BytesEqual(Shown(memo).toStdString(), ShownOf(expected).toStdString()));
}

// The user working in the log went to another window: the pane keeps every line, as the
// selection and the caret come back with the window.
TEST_F(LogPaneTest, ALogKeepsEveryLineWhileItIsItsWindowsFocus) {
    memo.setFocus();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(memo.hasFocus());
    Append(0, 6000);
    EXPECT_TRUE(BytesEqual(Shown(memo).toStdString(), ShownOf(expected).toStdString()));
}

struct EditCase {
    const char* name;
    int line;    // the caret goes to the start of this line plus `offset`; -1: the end
    int offset;  // in characters
    std::function<void()> keys;
    // What the edit does to the log's bytes, given where the caret was; null: not checked.
    std::function<std::string(const std::string& text, std::size_t at)> edited;
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class LogEdit : public LogPaneTest, public testing::WithParamInterface<EditCase> {};

TEST_P(LogEdit, GivesTheEditedTextAndAppendsByTheRule) {
    Append(0, 1000);
    const EditCase& c = GetParam();
    memo.setFocus();
    if (c.line < 0) {
        QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
    } else {
        ASSERT_EQ(memo.document()->characterAt(StartOfLine(c.line) - 1), QChar::ParagraphSeparator);
        PlaceCaret(StartOfLine(c.line) + c.offset);
    }
    c.keys();
    if (c.edited) {
        std::size_t at = expected.size();
        if (c.line >= 0) {
            const QString before = DecodeGbk(LogLine(c.line)).left(c.offset);
            at = static_cast<std::size_t>(StartByteOfLine(c.line)) + EncodeGbk(before).size();
        }
        EXPECT_TRUE(BytesEqual(memo.GetText(), c.edited(expected, at)));
    }
    expected = memo.GetText();
    EXPECT_TRUE(BytesEqual(Shown(memo).toStdString(), ShownOf(expected).toStdString()));

    Append(1000, 1300);
    EXPECT_TRUE(BytesEqual(memo.GetText(), expected));
    EXPECT_TRUE(BytesEqual(Shown(memo).toStdString(), ShownOf(expected).toStdString()));
}

const EditCase kEditCases[] = {
    {"BreakInsideALine", 100, 3,
     [] {
         QTest::keyClicks(QApplication::focusWidget(), "Z");
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
     },
     [](const std::string& text, std::size_t at) {
         return text.substr(0, at) + "Z\r\n" + text.substr(at);
     }},
    {"JoinTwoLines", 101, 0,
     [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace); },
     [](const std::string& text, std::size_t at) {
         return text.substr(0, at - 2) + text.substr(at);
     }},
    {"LineSeparatorTypedInsideALine", 102, 2,
     [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier); },
     [](const std::string& text, std::size_t at) {
         return text.substr(0, at) + "\r\n" + text.substr(at);
     }},
    {"PastedLineAndParagraphSeparators", 103, 1,
     [] {
         QApplication::clipboard()->setText(QStringLiteral("p\u2028q\u2029r"));
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
     },
     [](const std::string& text, std::size_t at) {
         return text.substr(0, at) + "p\r\nq\r\nr" + text.substr(at);
     }},
    {"LastLineBreakRemoved", -1, 0,
     [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace); },
     [](const std::string& text, std::size_t at) { return text.substr(0, at - 2); }},
    {"TypedAfterTheLastLine", -1, 0, [] { QTest::keyClicks(QApplication::focusWidget(), "x"); },
     [](const std::string& text, std::size_t) { return text + "x"; }},
    {"EndsInATypedLineSeparator", -1, 0,
     [] {
         QTest::keyClicks(QApplication::focusWidget(), "x");
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
     },
     [](const std::string& text, std::size_t) { return text + "x\r\n"; }},
    {"EmptyLinesAdded", -1, 0,
     [] {
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
     },
     [](const std::string& text, std::size_t) { return text + "\r\n\r\n"; }},
    {"AllRemoved", -1, 0,
     [] {
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
     },
     [](const std::string&, std::size_t) { return std::string(); }},
};

INSTANTIATE_TEST_SUITE_P(Edits, LogEdit, testing::ValuesIn(kEditCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace phrasecount::toolkit
