#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QTextBlock>
#include <memory>
#include <string>

#include "lookup/pane_text.h"
#include "ui/qt/edit.h"
#include "ui/qt/gbk.h"
#include "ui/qt/log_pane.h"
#include "ui/qt/result_pane.h"
#include "ui_test_support.h"

namespace phrasecount::toolkit {
namespace {

// Words, as a minified page has them: Qt lays out a long run with no place to wrap in time
// that grows with the square of its length.
std::string LongLine() {
    std::string line = "\xCD\xAC";  // 同, so bytes and characters do not line up
    for (int i = 0; i < 1'000'000; ++i) line += i % 10 == 9 ? ' ' : static_cast<char>('a' + i % 26);
    return line;
}

struct TextCase {
    const char* name;
    std::string bytes;
    QString shown;  // what the pane shows, blocks joined by '\n'; empty: not checked
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

const TextCase kTextCases[] = {
    {"ValidGbk", "\xCD\xAC\xB3\xF0 x\xB5\xD0\xE2\xE9", QString::fromUtf8("同仇 x敌忾")},
    {"EuroAndTopByte", "\x80|\xFF", QString::fromUtf8("€|") + QChar(0xF8F5)},
    {"LoneLeadByteAtEnd", "ab\x81", QStringLiteral("ab") + QChar(0xFFFD)},
    {"LeadByteBeforeLineBreak", "\x81\r\nA", QChar(0xFFFD) + QStringLiteral("\nA")},
    {"BadTrailByte",
     "\x81\x7F"
     "z",
     QString()},
    {"Nul", std::string("ab\0cd", 5), QStringLiteral("ab")},
    {"LineBreakMix", "a\rb\nc\r\nd\n\re\r\r\n", QStringLiteral("a\nb\nc\nd\n\ne\n\n")},
    {"Empty", "", QString()},
    {"MegabyteOnOneLine", LongLine(), QString()},
};

class PaneTextRoundTrip : public testing::TestWithParam<TextCase> {};

TEST_P(PaneTextRoundTrip, MemoGivesBackThePaneTextAndShowsEveryByte) {
    TResultPane memo(nullptr);
    memo.resize(489, 274);
    memo.show();
    const TextCase& c = GetParam();
    ASSERT_TRUE(memo.SetText(c.bytes));
    EXPECT_EQ(memo.GetText(), PaneText(c.bytes));

    testing_support::ScrollToTheEnd(memo);  // the widget gets a long text as it is scrolled
    const QString shown = memo.document()->toPlainText();
    // Every byte shows as something: nothing that is not GBK silently disappears.
    const QString decoded = DecodeGbk(PaneText(c.bytes));
    EXPECT_EQ(shown, QString(decoded).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Each line is one block, however long.
    EXPECT_EQ(memo.document()->blockCount(), shown.count(u'\n') + 1);
    if (!c.shown.isEmpty()) {
        EXPECT_EQ(shown, c.shown);
    }
    QApplication::processEvents();  // lays out and paints what is visible
    EXPECT_EQ(memo.GetText(), PaneText(c.bytes));
}

TEST_P(PaneTextRoundTrip, PhraseBoxGivesBackExactlyTheBytes) {
    TEdit edit(nullptr);
    edit.SetText(GetParam().bytes);
    EXPECT_EQ(edit.GetText(), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Texts, PaneTextRoundTrip, testing::ValuesIn(kTextCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(GbkDecoding, InvalidBytesNeverSwallowALineBreak) {
    struct Case {
        const char* bytes;
        const char16_t* shown;
    };
    for (const Case& c :
         {Case{"\x81\r", u"\uFFFD\r"}, Case{"\x81\n", u"\uFFFD\n"}, Case{"\xFE\r\n", u"\uFFFD\r\n"},
          Case{"\x81\x0D\x81", u"\uFFFD\r\uFFFD"}}) {
        EXPECT_EQ(DecodeGbk(c.bytes), QString::fromUtf16(c.shown)) << c.bytes;
    }
}

// The panes end the rows of an unbroken word with line separators and leave every one out of
// what they give back: no page or log line may hold one. Every byte and byte pair GBK has.
TEST(GbkDecoding, NothingDecodesToALineSeparator) {
    std::string all;
    for (int lead = 0; lead < 0x100; ++lead) {
        all += static_cast<char>(lead);
        all += ' ';
        for (int trail = 0x40; lead >= 0x81 && lead <= 0xFE && trail <= 0xFE; ++trail) {
            all += static_cast<char>(lead);
            all += static_cast<char>(trail);
        }
    }
    const QString shown = DecodeGbk(all);
    EXPECT_GT(shown.size(), 20000);
    EXPECT_FALSE(shown.contains(QChar::LineSeparator));
    EXPECT_FALSE(shown.contains(QChar::ParagraphSeparator));
}

// Real key and input-method events, the way a user edits the pane.
class PaneEditTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing_support::ShowActive(memo));
        memo.setFocus();
    }
    void PlaceCaret(int position) {
        QTextCursor caret(memo.document());
        caret.setPosition(position);
        memo.setTextCursor(caret);
    }
    void TypeChinese(const QString& text) {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(&memo, &commit);
    }
    TLogPane memo{nullptr};
};

TEST_F(PaneEditTest, TypedTextIsEncodedBackWithCrLfBreaks) {
    memo.SetText("ab\r\ncd\r\n");
    PlaceCaret(2);
    TypeChinese(QString::fromUtf8("同"));
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClicks(&memo, "x");
    EXPECT_EQ(memo.GetText(), "ab\xCD\xAC\r\nx\r\ncd\r\n");
    QTest::keyClick(&memo, Qt::Key_Return, Qt::ShiftModifier);  // a line separator
    EXPECT_EQ(memo.GetText(), "ab\xCD\xAC\r\nx\r\n\r\ncd\r\n");
}

TEST_F(PaneEditTest, EditingALongLineKeepsItOneLine) {
    const std::string line = LongLine();
    memo.SetText(line);

    // Far from the line's start: 同 is one character of two bytes.
    const int position = 1280;
    const std::size_t byte = static_cast<std::size_t>(position) + 1;
    PlaceCaret(position);
    QTest::keyClick(&memo, Qt::Key_Return);
    ASSERT_EQ(memo.document()->blockCount(), 2);
    EXPECT_EQ(memo.GetText(), line.substr(0, byte) + "\r\n" + line.substr(byte));

    QTest::keyClick(&memo, Qt::Key_Backspace);
    EXPECT_EQ(memo.GetText(), line);

    QTest::keyClicks(&memo, "Z");
    EXPECT_EQ(memo.GetText(), line.substr(0, byte) + "Z" + line.substr(byte));

    QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);  // undo
    EXPECT_EQ(memo.GetText(), line);
}

// Qt reports an input-method commit as a change of the whole block, up to the next block's
// start, though no block was split.
TEST_F(PaneEditTest, ChineseTypedIntoALongLineKeepsItOneLine) {
    const std::string line(5000, 'a');
    memo.SetText(line);
    PlaceCaret(0);
    TypeChinese(QString::fromUtf8("同"));
    EXPECT_EQ(memo.GetText(), "\xCD\xAC" + line);
}

TEST_F(PaneEditTest, AppendedLinesFollowTheEditedText) {
    memo.SetText("Memo1\r\n");
    memo.AppendLine("p:");
    EXPECT_EQ(memo.GetText(), "Memo1\r\np:\r\n");

    // A text that no longer ends with a line break gets the break before the line.
    QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&memo, "typed");
    memo.AppendLine("q:" + std::string(5000, 'w'));
    EXPECT_EQ(memo.GetText(), "Memo1\r\np:\r\ntyped\r\nq:" + std::string(5000, 'w'));
    memo.AppendLine("r:");
    EXPECT_EQ(memo.GetText(), "Memo1\r\np:\r\ntyped\r\nq:" + std::string(5000, 'w') + "\r\nr:");
}

TEST_F(PaneEditTest, SettingTheTextAgainForgetsTheEdit) {
    memo.SetText("a");
    QTest::keyClicks(&memo, "b");
    ASSERT_EQ(memo.GetText(), "ba");
    memo.SetText("\xCD\xAC\x81");
    EXPECT_EQ(memo.GetText(), "\xCD\xAC\x81");
}

TEST(PhraseBoxEdit, TypedTextIsEncodedBack) {
    TEdit edit(nullptr);
    edit.show();
    edit.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    edit.SetText("\xCD\xAC\x81");
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClick(&edit, Qt::Key_Backspace);  // the undecodable byte's U+FFFD
    QTest::keyClicks(&edit, "ab");
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("仇€"));
    QApplication::sendEvent(&edit, &commit);
    EXPECT_EQ(edit.GetText(),
              "\xCD\xAC"
              "ab\xB3\xF0\x80");
}

TEST(PhraseBoxEdit, TheSameTextAgainReplacesAnEdit) {
    TEdit edit(nullptr);
    edit.show();
    edit.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    edit.SetText("\xCD\xAC");
    edit.SetText("\xCD\xAC");
    EXPECT_EQ(edit.text(), QString::fromUtf8("同"));
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClicks(&edit, "x");
    ASSERT_EQ(edit.GetText(),
              "\xCD\xAC"
              "x");
    edit.SetText("\xCD\xAC");
    EXPECT_EQ(edit.text(), QString::fromUtf8("同"));
    EXPECT_EQ(edit.GetText(), "\xCD\xAC");
}

}  // namespace
}  // namespace phrasecount::toolkit
