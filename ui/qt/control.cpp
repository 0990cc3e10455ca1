#include "control.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QString>
#include <QStringList>

namespace phrasecount::toolkit {
namespace {

QFont MakeFont(FontSpec spec) {
    QFont font(QString::fromLatin1(spec.face));
    // The layout is made for 96 pixels per inch, where Qt's logical pixels are pixels.
    font.setPixelSize(spec.height < 0 ? -spec.height : spec.height);
    // Latin and Chinese text need no shaping: kerning and ligatures are all it would add,
    // and shaping was a third of what showing a page cost.
    font.setStyleStrategy(QFont::PreferNoShaping);
    // The font Chinese falls back to, named up front: otherwise Qt looks through the whole
    // fallback list again for every Chinese character it lays out. Where the face is
    // missing, the font that stands in for it comes next, or the first family found after
    // it would take over all text.
    QStringList families{font.family(), QFontInfo(font).family(),
                         QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese).familyName()};
    families.removeAll(QString());
    families.removeDuplicates();
    font.setFamilies(families);
    return font;
}

}  // namespace

void Place(QWidget& control, int left, int top, int width, int height) {
    control.setGeometry(left, top, width, height);
}

void SetFont(QWidget& control, FontSpec spec) { control.setFont(MakeFont(spec)); }

void Describe(QWidget& control, const char* name, const char* description) {
    control.setAccessibleName(QString::fromUtf8(name));
    control.setAccessibleDescription(QString::fromUtf8(description));
}

void SetScrollBars(QAbstractScrollArea& pane, ScrollBars bars) {
    pane.setVerticalScrollBarPolicy(bars == ScrollBars::Vertical ? Qt::ScrollBarAlwaysOn
                                                                 : Qt::ScrollBarAlwaysOff);
}

}  // namespace phrasecount::toolkit
