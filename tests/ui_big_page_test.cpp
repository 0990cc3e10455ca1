// A page far larger than the pane can show: the widget gets it piece by piece as the view
// nears the end of what it has, and all of it before the user touches the text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <functional>
#include <random>
#include <string>

#include "bytes_match.h"
#include "lookup/pane_text.h"
#include "ui/qt/gbk.h"
#include "ui/qt/log_pane.h"
#include "ui/qt/result_pane.h"
#include "ui_test_support.h"

namespace phrasecount::toolkit {
namespace {

using testing_support::BytesEqual;
using testing_support::ScrollToTheEnd;

constexpr std::size_t kPageBytes = 1 << 20;

// Markup with Chinese text, the way a results page comes.
std::string MarkupPage(bool one_line) {
    std::string page;
    while (page.size() < kPageBytes) {
        page += "<div class=\"r\">\xCD\xAC\xB3\xF0\xB5\xD0\xE2\xE9 " + std::to_string(page.size());
        page += one_line ? "</div>" : "</div>\r\n";
    }
    return page;
}

// Every byte but NUL, lead bytes before bytes of every kind, lone CRs and LFs.
std::string RandomBytes() {
    std::mt19937 random(4);
    std::uniform_int_distribution<int> byte(1, 255);
    std::string page(kPageBytes, 'x');
    for (char& c : page) c = static_cast<char>(byte(random));
    return page;
}

// Qt lays out a run with no place to wrap in time that grows with the square of its length:
// the pages with none are smaller.
constexpr std::size_t kUnbrokenPageBytes = 64 << 10;

// Letters only: no markup to wrap after, nor a line break.
std::string Letters() {
    std::string page = "\xCD\xAC";
    while (page.size() < kUnbrokenPageBytes) page += static_cast<char>('a' + page.size() % 26);
    return page;
}

// The narrowest characters there are, so that a screen takes the most bytes.
std::string NarrowLetters() {
    std::string page;
    while (page.size() < kUnbrokenPageBytes) page += "il.|:'!,"[page.size() % 8];
    return page;
}

struct PageCase {
    const char* name;
    std::function<std::string()> make;
};

void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }

const PageCase kPages[] = {
    {"MarkupOnOneLine", [] { return MarkupPage(true); }},
    {"MarkupInShortLines", [] { return MarkupPage(false); }},
    {"RandomBytes", RandomBytes},
    {"Letters", Letters},
    {"NarrowLetters", NarrowLetters},
};

// What the widget shows, its lines joined as the user sees them.
QString Shown(const PaneWidget& memo) { return memo.ShownText(); }

QString ShownOf(std::string_view bytes) {
    return DecodeGbk(PaneText(bytes)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

class BigPage : public testing::TestWithParam<PageCase> {
  protected:
    void SetUp() override {
        memo.resize(489, 274);
        memo.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
        // A pane that has the focus takes the whole page at once.
        memo.clearFocus();
        page = GetParam().make();
        ASSERT_TRUE(memo.SetText(page));
        QApplication::processEvents();
    }
    TResultPane memo{nullptr};
    std::string page;
};

TEST_P(BigPage, ScrollingToTheEndShowsEveryByteAndGivesBackTheBytes) {
    const QString whole = ShownOf(page);
    EXPECT_LT(memo.document()->characterCount(), whole.size() / 4);  // a few screens
    EXPECT_EQ(memo.GetText(), PaneText(page));

    ScrollToTheEnd(memo);
    EXPECT_EQ(Shown(memo), whole);
    // No line is cut into blocks: as many blocks as lines, each shown as one paragraph.
    EXPECT_EQ(memo.document()->blockCount(), whole.count(u'\n') + 1);
    EXPECT_EQ(memo.GetText(), PaneText(page));
}

// What the widget gets first fills the pane, and more, as painted before anything else
// loads: the pane must not show the end of a part for the phrase's second.
TEST_P(BigPage, TheFirstPartFillsThePane) {
    TResultPane fresh{nullptr};
    fresh.resize(memo.size());
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    ASSERT_TRUE(fresh.SetText(page));
    const int first_part = fresh.document()->characterCount();
    fresh.repaint();
    ASSERT_EQ(fresh.document()->characterCount(), first_part);
    EXPECT_GT(fresh.verticalScrollBar()->maximum(), 0);
}

// Paging down through the page, the view never rests on the end of a part: what comes
// next is in the widget before the view is painted.
TEST_P(BigPage, PagingDownNeverShowsTheEndOfAPart) {
    QScrollBar& bar = *memo.verticalScrollBar();
    for (int page_down = 0; page_down < 40; ++page_down) {
        // The page's own end may come: only the end of a part must never show.
        if (Shown(memo).size() == ShownOf(page).size()) break;
        bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
        QApplication::processEvents();
        ASSERT_LT(bar.value(), bar.maximum()) << "after " << page_down + 1 << " pages down";
    }
}

TEST_P(BigPage, TheUserEditsTheWholeText) {
    memo.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&memo));
    memo.setFocus();
    QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&memo, "Z");
    // From the first edit on, the pane gives what it shows, encoded back.
    const std::string shown = EncodeGbk(DecodeGbk(PaneText(page)));
    ASSERT_EQ(memo.GetText().size(), shown.size() + 1);
    EXPECT_TRUE(BytesEqual(memo.GetText(), shown + "Z"));
    QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);  // undo
    EXPECT_TRUE(BytesEqual(memo.GetText(), shown));
}

INSTANTIATE_TEST_SUITE_P(Pages, BigPage, testing::ValuesIn(kPages),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Each way the user reaches the text. The pane may have had the focus before the page
// came: then the focus brings nothing new, but the first key does.
struct TouchCase {
    const char* name;
    bool focused_before;
    std::function<void(TResultPane&)> touch;
    std::string typed = {};  // what the touch adds at the caret (the text's start)
};

void PrintTo(const TouchCase& c, std::ostream* out) { *out << c.name; }

const TouchCase kTouches[] = {
    {"Focus", false, [](TResultPane& m) { m.setFocus(); }},
    {"Click", false, [](TResultPane& m) { QTest::mouseClick(m.viewport(), Qt::LeftButton); }},
    {"DoubleClick", false,
     [](TResultPane& m) { QTest::mouseDClick(m.viewport(), Qt::LeftButton); }},
    {"Key", true, [](TResultPane& m) { QTest::keyClick(&m, Qt::Key_Down); }},
    {"InputMethod", true,
     [](TResultPane& m) {
         QInputMethodEvent commit;
         commit.setCommitString(QString::fromUtf8("同"));
         QApplication::sendEvent(&m, &commit);
     },
     "\xCD\xAC"},
};

class TouchingABigPage : public testing::TestWithParam<TouchCase> {};

TEST_P(TouchingABigPage, LoadsTheWholeTextFirst) {
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* memo = new TResultPane(&window);
    window.resize(489, 320);
    memo->setGeometry(0, 40, 489, 274);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const TouchCase& c = GetParam();
    if (c.focused_before) {
        memo->setFocus();
    } else {
        other->setFocus();
    }
    const std::string page = MarkupPage(true);
    memo->SetText(page);
    QApplication::processEvents();
    // The pane that has the focus gets the whole text at once.
    if (c.focused_before) {
        ASSERT_EQ(Shown(*memo), ShownOf(page));
    } else {
        ASSERT_LT(memo->document()->characterCount(), ShownOf(page).size());
    }
    c.touch(*memo);
    EXPECT_EQ(Shown(*memo), ShownOf(c.typed + page));
    EXPECT_TRUE(BytesEqual(memo->GetText(), PaneText(c.typed + page)));
}

INSTANTIATE_TEST_SUITE_P(Touches, TouchingABigPage, testing::ValuesIn(kTouches),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

template <class Pane>
class PaneFixture : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(testing_support::ShowActive(memo)); }
    Pane memo{nullptr};
};
using BigPageEdit = PaneFixture<TResultPane>;
using BigLogEdit = PaneFixture<TLogPane>;

TEST_F(BigPageEdit, CopiesTheTextAsShown) {
    const std::string page = MarkupPage(true);
    memo.SetText(page);
    memo.setFocus();
    QTest::keyClick(&memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), ShownOf(page));

    // Part of the long line, far into it.
    QTextCursor part(memo.document());
    part.setPosition(600'000);
    part.setPosition(600'019, QTextCursor::KeepAnchor);
    memo.setTextCursor(part);
    QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), ShownOf(page).mid(600'000, 19));
}

TEST_F(BigLogEdit, AppendingToALongTextKeepsItWhole) {
    const std::string page = MarkupPage(true);
    memo.SetText(page);
    memo.AppendLine("x:1");
    memo.AppendLine("y:2");
    const std::string text = PaneText(page) + "\r\nx:1\r\ny:2";
    EXPECT_TRUE(BytesEqual(memo.GetText(), text));
    EXPECT_EQ(Shown(memo), ShownOf(text));

    // And the user's edit after it sees the same text.
    memo.setFocus();
    QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&memo, "Z");
    EXPECT_TRUE(BytesEqual(memo.GetText(), text + "Z"));
}

TEST_F(BigLogEdit, UndoNeverTakesBackWhatTheProgramAdded) {
    memo.SetText("Memo1\r\n");
    memo.setFocus();
    QTest::keyClicks(&memo, "a");
    memo.AppendLine("p:1");
    QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memo.GetText(), "aMemo1\r\np:1\r\n");
}

// Nor a piece of a page loaded while scrolling.
TEST(BigPageUndo, UndoNeverTakesBackAPieceLoadedWhileScrolling) {
    TResultPane memo{nullptr};
    memo.resize(489, 274);
    memo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
    const std::string page = MarkupPage(true);
    memo.SetText(page);
    ScrollToTheEnd(memo);
    memo.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&memo));
    memo.setFocus();
    QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(BytesEqual(memo.GetText(), PaneText(page)));
}

TEST_F(BigLogEdit, OldLogLinesShowAgainWhenScrolledBackTo) {
    memo.SetText("Memo1\r\n");
    for (int n = 0; n < 2000; ++n) memo.AppendLine("line " + std::to_string(n));
    QApplication::processEvents();
    memo.verticalScrollBar()->setValue(0);
    memo.repaint();
    const QTextBlock first = memo.document()->firstBlock();
    EXPECT_EQ(first.text(), "Memo1");
    EXPECT_EQ(memo.cursorForPosition(QPoint(1, 1)).blockNumber(), 0);
    // The first line is laid out, to its end.
    const QTextLayout& layout = *first.layout();
    ASSERT_EQ(layout.lineCount(), 1);
    EXPECT_EQ(layout.lineAt(0).textLength(), first.length() - 1);
}

}  // namespace
}  // namespace phrasecount::toolkit
