#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QRawFont>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <memory>
#include <string>
#include <vector>

#include "ui/Unit1.h"

namespace {

QString FromUtf8(const char* text) { return QString::fromUtf8(text); }

// The window's stored layout, written out here rather than read from the constants the
// window places its controls by, so that a wrong number there fails.
const QSize kClientSize(688, 607);

class FormLayoutTest : public testing::Test {
  protected:
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>();
};

TEST_F(FormLayoutTest, WindowTitleClientAreaAndPlace) {
    form->show();
    EXPECT_EQ(form->windowTitle(), "Form1");
    EXPECT_EQ(form->size(), kClientSize);
    EXPECT_EQ(form->pos(), QPoint(0, 0));
    EXPECT_TRUE(form->isWindow());
    EXPECT_EQ(form->layout(), nullptr);
}

struct Placement {
    const char* name;
    QWidget* control;
    QRect bounds;
};

// Left, top, width and height of each control.
std::vector<Placement> Placements(const TForm1& f) {
    return {{"Button1", f.Button1, {439, 8, 97, 65}}, {"Memo2", f.Memo2, {191, 79, 489, 274}},
            {"Edit1", f.Edit1, {191, 8, 226, 66}},    {"ListBox1", f.ListBox1, {8, 8, 177, 593}},
            {"Memo1", f.Memo1, {192, 360, 489, 241}}, {"Button2", f.Button2, {544, 8, 89, 65}}};
}

TEST_F(FormLayoutTest, ControlsKeepTheirPlaceWhateverTheWindowSize) {
    form->show();
    for (const QSize size : {kClientSize, QSize(300, 200), QSize(1200, 900)}) {
        form->resize(size);
        QApplication::processEvents();
        for (const Placement& p : Placements(*form)) {
            EXPECT_EQ(p.control->geometry(), p.bounds)
                << p.name << " at window size " << size.width() << "x" << size.height();
            EXPECT_TRUE(p.control->isVisible()) << p.name;
            EXPECT_TRUE(p.control->isEnabled()) << p.name;
            EXPECT_EQ(p.control->parentWidget(), form.get()) << p.name;
        }
    }
}

TEST_F(FormLayoutTest, TabKeyWalksTheControlsInTabOrder) {
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->Button1->setFocus();
    std::vector<QWidget*> order{form->Button1};
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.push_back(QApplication::focusWidget());
    }
    const std::vector<QWidget*> expected{form->Button1, form->Memo2,   form->Edit1,  form->ListBox1,
                                         form->Memo1,   form->Button2, form->Button1};
    EXPECT_EQ(order, expected);
    // Tab moved the focus out of the panes instead of typing into them.
    EXPECT_EQ(form->Memo2->GetText(), "Result\r\n");
    EXPECT_EQ(form->Memo1->GetText(), "Memo1\r\n");
}

TEST_F(FormLayoutTest, InitialTextsAndCaptions) {
    EXPECT_EQ(form->Button1->text(), "Go");
    EXPECT_EQ(form->Button2->text(), "STOP");
    EXPECT_EQ(form->Memo2->GetText(), "Result\r\n");
    EXPECT_EQ(form->Memo1->GetText(), "Memo1\r\n");
    EXPECT_EQ(form->Edit1->GetText(), "\xCD\xAC\xB3\xF0\xB5\xD0\xE2\xE9");
    EXPECT_EQ(form->Edit1->text(), FromUtf8("同仇敌忾"));
    EXPECT_EQ(form->Memo2->toPlainText(), "Result\n");
    EXPECT_EQ(form->ListBox1->Count(), 0);
}

TEST_F(FormLayoutTest, FontsAndTheCjkFallback) {
    for (const Placement& p : Placements(*form)) {
        const int expected = p.control == form->Edit1 ? 48 : 11;
        EXPECT_EQ(p.control->font().family(), "Tahoma") << p.name;
        EXPECT_EQ(p.control->font().pixelSize(), expected) << p.name;
    }
    // Whatever font stands in for Tahoma, the phrase box's characters have glyphs.
    const QFontMetrics metrics(form->Edit1->font());
    for (const char32_t c : {U'同', U'仇', U'敌', U'忾', U'网', U'页'}) {
        EXPECT_TRUE(metrics.inFontUcs4(c)) << static_cast<unsigned>(c);
    }
}

// The family of each run of glyphs Qt lays out for `text` in `font`, in order.
QStringList RunFamilies(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun& run : layout.glyphRuns()) families << run.rawFont().familyName();
    return families;
}

TEST_F(FormLayoutTest, ChineseFallsBackToANamedFontAndLatinKeepsTahomasStandIn) {
    QFont plain(QStringLiteral("Tahoma"));
    plain.setPixelSize(11);
    const QString stand_in = QFontInfo(plain).family();
    for (QWidget* control :
         {static_cast<QWidget*>(form->Memo2), static_cast<QWidget*>(form->Edit1)}) {
        const QFont font = control->font();
        for (const QString& family : RunFamilies(font, FromUtf8("同仇"))) {
            EXPECT_TRUE(font.families().contains(family)) << family.toStdString();
        }
        EXPECT_EQ(RunFamilies(font, QStringLiteral("abc 123")).join(u',').toStdString(),
                  stand_in.toStdString());
    }
}

// As the user sees them: a line wider than a pane wraps (no horizontal bar), the result
// pane shows its vertical bar even when its text fits and the log never does, and the user
// may type into the panes and the phrase box.
TEST_F(FormLayoutTest, PanesWrapOnlyTheResultPaneScrollsAndEveryTextCanBeEdited) {
    std::string words;
    for (int i = 0; i < 200; ++i) words += "word" + std::to_string(i) + " ";
    ASSERT_TRUE(form->Memo2->SetText(words));
    form->Memo1->AppendLine(words);
    form->show();
    QApplication::processEvents();
    for (QPlainTextEdit* pane :
         {static_cast<QPlainTextEdit*>(form->Memo2), static_cast<QPlainTextEdit*>(form->Memo1)}) {
        EXPECT_FALSE(pane->horizontalScrollBar()->isVisible());
        QTextCursor line = pane->document()->find(QStringLiteral("word0 "));
        ASSERT_FALSE(line.isNull());
        line.movePosition(QTextCursor::StartOfBlock);
        const int first_row = pane->cursorRect(line).top();
        line.movePosition(QTextCursor::EndOfBlock);
        EXPECT_GT(pane->cursorRect(line).top(), first_row) << "the line is not wrapped";
    }
    EXPECT_TRUE(form->Memo2->verticalScrollBar()->isVisible());
    EXPECT_FALSE(form->Memo1->verticalScrollBar()->isVisible());
    for (QWidget* pane : {static_cast<QWidget*>(form->Memo2), static_cast<QWidget*>(form->Memo1)}) {
        QTest::keyClick(pane, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(pane, Qt::Key_Z);
    }
    QTest::keyClick(form->Edit1, Qt::Key_End);
    QTest::keyClick(form->Edit1, Qt::Key_Z);
    EXPECT_EQ(form->Memo2->GetText().back(), 'z');
    EXPECT_EQ(form->Memo1->GetText().back(), 'z');
    EXPECT_EQ(form->Edit1->GetText().back(), 'z');
}

TEST_F(FormLayoutTest, PhraseListHoldsAMillionRowsOfThirteenPixels) {
    form->show();
    form->ListBox1->BeginUpdate();
    for (int i = 0; i < 1'000'000; ++i) form->ListBox1->Add("\xCD\xAC" + std::to_string(i));
    form->ListBox1->EndUpdate();
    QApplication::processEvents();
    ASSERT_EQ(form->ListBox1->Count(), 1'000'000);
    EXPECT_EQ(form->ListBox1->Item(999'999),
              "\xCD\xAC"
              "999999");
    const QModelIndex first = form->ListBox1->model()->index(0, 0);
    EXPECT_EQ(form->ListBox1->visualRect(first).height(), 13);
    EXPECT_EQ(first.data().toString(), FromUtf8("同0"));
    EXPECT_EQ(form->ListBox1->selectionMode(), QAbstractItemView::SingleSelection);
}

}  // namespace
