#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <string>

#include "ui/qt/edit.h"
#include "ui/qt/gbk.h"
#include "ui/qt/list_box.h"

namespace phrasecount::toolkit {
namespace {

std::string Repeat(std::string_view part, std::size_t times) {
    std::string text;
    for (std::size_t n = 0; n < times; ++n) text += part;
    return text;
}

const QString kEllipsis = QString(QChar(0x2026));

struct ShownCase {
    const char* name;
    std::string bytes;
    std::size_t shown_bytes;  // how many of the bytes the controls show
};

void PrintTo(const ShownCase& c, std::ostream* out) { *out << c.name; }

const ShownCase kShownCases[] = {
    {"ShortShownWhole", "\xCD\xAC\xB3\xF0\xB5\xD0\xE2\xE9", 8},
    {"ExactlyTheLimitShownWhole", std::string(512, 'a'), 512},
    {"OneByteOverIsCut", std::string(513, 'a'), 512},
    // 同 after one byte: the character that would straddle the limit is left out whole.
    {"CharacterAcrossTheLimitLeftOut", "a" + Repeat("\xCD\xAC", 300), 511},
    // 0x7F cannot end a character, so each lead byte stands alone and the cut may follow it.
    {"LoneLeadBytesCutBetween", "z" + Repeat("\x81\x7F", 300), 512},
    {"MegabytesOnOneLine",
     Repeat("\xCD\xAC"
            "ab",
            1 << 20),
     512},
};

class HugePhraseShown : public testing::TestWithParam<ShownCase> {
  protected:
    // What the controls should show: the start of the phrase, whole characters only, and
    // an ellipsis when something was left out.
    static QString Expected(const ShownCase& c) {
        const QString start = DecodeGbk(std::string_view(c.bytes).substr(0, c.shown_bytes));
        return c.shown_bytes == c.bytes.size() ? start : start + kEllipsis;
    }
};

TEST_P(HugePhraseShown, ListShowsTheStartAndGivesBackEveryByte) {
    const ShownCase& c = GetParam();
    TListBox list(nullptr);
    list.resize(177, 593);
    list.Add(c.bytes);
    list.show();
    QApplication::processEvents();  // lays out and paints the row

    const QString shown = list.model()->data(list.model()->index(0, 0)).toString();
    EXPECT_EQ(shown, Expected(c));
    // A cut at a character boundary decodes to the start of what the whole decodes to.
    const bool cut = c.shown_bytes < c.bytes.size();
    EXPECT_TRUE(DecodeGbk(c.bytes).startsWith(QStringView(shown).chopped(cut ? 1 : 0)));
    EXPECT_EQ(list.Item(0), c.bytes);
}

TEST_P(HugePhraseShown, PhraseBoxShowsTheStartAndGivesBackEveryByte) {
    const ShownCase& c = GetParam();
    TEdit edit(nullptr);
    edit.resize(226, 66);
    edit.show();
    edit.SetText(c.bytes);
    QApplication::processEvents();

    EXPECT_EQ(edit.text(), Expected(c));
    EXPECT_EQ(edit.GetText(), c.bytes);
    // Another phrase and back again: the box follows, the cut showing no stale text.
    edit.SetText("x");
    edit.SetText(c.bytes);
    EXPECT_EQ(edit.text(), Expected(c));
    EXPECT_EQ(edit.GetText(), c.bytes);

    // A phrase wider than the box shows from its start, as an edit box shows a text the
    // program gives it, not scrolled to its end.
    QLineEdit from_start;
    from_start.resize(edit.size());
    from_start.setText(Expected(c));
    from_start.home(false);
    from_start.show();
    QApplication::processEvents();
    EXPECT_TRUE(edit.grab().toImage() == from_start.grab().toImage());
}

INSTANTIATE_TEST_SUITE_P(Phrases, HugePhraseShown, testing::ValuesIn(kShownCases),
                         [](const testing::TestParamInfo<ShownCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace phrasecount::toolkit
