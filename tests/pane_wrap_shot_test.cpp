// The result pane shows a long line as one paragraph wrapped at the pane's edge, the way a
// stock QPlainTextEdit holding the whole page shows it: screenshots of the two views must
// be the same pixels, right after the page comes, after a click into it, after scrolling
// and with a selection. CTest runs this at QT_SCALE_FACTOR 1, 1.5 and 2.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "lookup/pane_text.h"
#include "tests/bytes_match.h"
#include "ui/Unit1.h"
#include "ui/qt/gbk.h"

namespace phrasecount {
namespace {

// Minified markup: one line of 200 KB, style rules and Chinese text with few spaces.
std::string MinifiedPage() {
    std::string page = "<html><head><style>";
    int n = 0;
    while (page.size() < (200 << 10)) {
        page += ".c" + std::to_string(n++) +
                "{padding-bottom:0;-moz-box-sizing:border-box;background:url(a.png) no-repeat}";
        page += "<div class=\"c-abstract\">\xCD\xAC\xB3\xF0\xB5\xD0\xE2\xE9\xD3\xC3\xCA\xB1</div>";
    }
    return page + "</style></head></html>";
}

// Words with no place to wrap, whose rows the pane ends where they start: one after
// markup on its line, one after a blank, one at a line's start, one after blanks only at a
// line's start, and a last one at the page's end. Small enough for the stock pane, which
// lays such a word out in time growing with its square, to show in seconds.
std::string UnbrokenPage() {
    const auto run = [](std::size_t bytes) {
        static constexpr std::string_view kRun = "abc.def_ghi=jklMNO123pqr";
        std::string text;
        while (text.size() < bytes) text += kRun;
        text.resize(bytes);
        return text;
    };
    return "<html><body><div class=\"c-abstract\">" + run(12 << 10) + " \xD3\xC3\xCA\xB1 " +
           run(9 << 10) + "</div>\n" + run(7 << 10) + "\n   " + run(5 << 10) + " tail\n" +
           run(6 << 10);
}

QImage ViewOf(QPlainTextEdit& pane) {
    return pane.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

class WrapShots : public testing::Test {
  protected:
    void SetUp() override {
        // The stock pane beside the result pane in the same window, so that both are drawn
        // as active; the controls keep their places when the window grows. Only one of
        // them can have the caret, so neither draws one.
        form.resize(1200, 660);
        stock = new QPlainTextEdit(&form);
        stock->move(690, 79);
        form.Memo2->setCursorWidth(0);
        stock->setCursorWidth(0);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        stock->setFont(form.Memo2->font());
        stock->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        stock->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        stock->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        stock->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        stock->resize(form.Memo2->size());
        ASSERT_EQ(stock->viewport()->size(), form.Memo2->viewport()->size());
    }
    void Load(std::string text) {
        page = std::move(text);
        ASSERT_TRUE(form.Memo2->SetText(page));
        stock->setPlainText(toolkit::DecodeGbk(PaneText(page)));
        QApplication::processEvents();
    }
    // Both views, the same steps done to each.
    void Both(const std::function<void(QPlainTextEdit&)>& step) {
        step(*form.Memo2);
        step(*stock);
        QApplication::processEvents();
    }
    void ExpectSameViewsThroughout() {
        ExpectSameViewsUnselected();
        ExpectSameViewsSelected();
    }
    void ExpectSameViewsUnselected();
    void ExpectSameViewsSelected();
    void ExpectSameView(const char* when) {
        const QImage pane = ViewOf(*form.Memo2);
        const QImage reference = ViewOf(*stock);
        ASSERT_EQ(pane.size(), reference.size()) << when;
        EXPECT_TRUE(pane == reference) << when << ": the result pane shows the page otherwise "
                                       << "than a stock pane holding all of it";
    }

    TForm1 form;
    QPlainTextEdit* stock = nullptr;  // the window's
    std::string page;
};

TEST_F(WrapShots, ALongLineShowsAsOneWrappedParagraph) {
    Load(MinifiedPage());
    // The comparison sees a break: the same page with one line break 512 characters in
    // shows otherwise.
    {
        QPlainTextEdit broken;
        broken.setFont(stock->font());
        broken.setCursorWidth(0);
        broken.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        broken.resize(stock->size());
        broken.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&broken));
        broken.setPlainText(toolkit::DecodeGbk(PaneText(page)).insert(512, u'\n'));
        QApplication::processEvents();
        ASSERT_FALSE(ViewOf(broken) == ViewOf(*stock)) << "the comparison cannot see a break";
    }
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    ExpectSameViewsThroughout();
}

// Such a word ends a row inside its paragraph where Qt would wrap it anyway: the rows lie
// where the paragraph's would, at every scale, and a selection over them is drawn as over
// one paragraph's rows, the glyphs reaching into the row below included.
TEST_F(WrapShots, WordsWithNoPlaceToWrapShowAsAStockPaneWrapsThem) {
    Load(UnbrokenPage());
    ExpectSameViewsThroughout();
}

// Untouched and scrolled, clicked into, paged with the keyboard.
void WrapShots::ExpectSameViewsUnselected() {
    ExpectSameView("as the page came");

    for (int page_down = 0; page_down < 12; ++page_down) {
        Both([](QPlainTextEdit& p) {
            p.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        });
        QApplication::processEvents();  // what the pane loads as the view nears its end
        ASSERT_EQ(form.Memo2->verticalScrollBar()->value(), stock->verticalScrollBar()->value());
        ExpectSameView("scrolled down, untouched");
    }

    // Clicked into: the pane takes the rest of the page.
    Both([](QPlainTextEdit& p) { QTest::mouseClick(p.viewport(), Qt::LeftButton, {}, {40, 30}); });
    // Only one of them keeps the focus, and at a fractional scale even a caret of no width
    // leaves a mark: the focus goes elsewhere.
    form.Button1->setFocus();
    ASSERT_TRUE(testing_support::BytesEqual(form.Memo2->GetText(), PaneText(page)));
    QApplication::processEvents();
    ExpectSameView("clicked into");

    Both([](QPlainTextEdit& p) {
        QTest::keyClick(&p, Qt::Key_PageDown);
        QTest::keyClick(&p, Qt::Key_PageDown);
    });
    ExpectSameView("paged down with the keyboard");
}

// All selected, at the end.
void WrapShots::ExpectSameViewsSelected() {
    Both([](QPlainTextEdit& p) { QTest::keyClick(&p, Qt::Key_A, Qt::ControlModifier); });
    ExpectSameView("all selected");

    Both([](QPlainTextEdit& p) {
        p.verticalScrollBar()->setValue(p.verticalScrollBar()->maximum());
    });
    EXPECT_EQ(form.Memo2->verticalScrollBar()->maximum(), stock->verticalScrollBar()->maximum());
    ExpectSameView("at the end, all selected");
}

}  // namespace
}  // namespace phrasecount
