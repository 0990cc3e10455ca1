#include "pane_widget.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <vector>

#include "device_pixels.h"
#include "gbk.h"

namespace phrasecount::toolkit {
namespace {

// Where a row of a word too long to lay out whole starts (see WrapCuts): a line separator,
// which ends a row inside the paragraph and draws as nothing. GBK has no such character, so
// none comes from a page or a log line, and the user's line breaks are block ends (see
// keyPressEvent), so every one in the widget is a row start.
constexpr QChar kRowStart = QChar::LineSeparator;

QString WithoutRowStarts(QString text) {
    text.remove(kRowStart);
    return text;
}

}  // namespace

QString WidgetText(std::string_view bytes) {
    QString text = DecodeGbk(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

PaneWidget::PaneWidget(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int, int removed, int added) { OnContentsChange(removed, added); });
    QAccessible::installActivationObserver(this);
}

PaneWidget::~PaneWidget() { QAccessible::removeActivationObserver(this); }

std::string PaneWidget::GetText() const {
    if (!bytes_.Edited()) return bytes_.Text();
    return EncodeGbk(ShownText().replace(u'\n', QStringLiteral("\r\n")));
}

bool PaneWidget::MustHoldWhole() const { return window()->focusWidget() == this || reader_active_; }

PaneWidget::OwnChange::OwnChange(PaneWidget& pane) : pane_(pane), was_changing_(pane.changing_) {
    pane_.changing_ = true;
    pane_.document()->setUndoRedoEnabled(false);
}

PaneWidget::OwnChange::~OwnChange() {
    if (was_changing_) return;
    pane_.document()->setUndoRedoEnabled(true);
    pane_.changing_ = false;
}

void PaneWidget::InsertBytes(int position, std::string_view bytes) {
    if (bytes.empty()) return;
    const OwnChange own(*this);
    QTextCursor at(document());
    QString text = WidgetText(bytes);
    if (position < 0) {
        // The text goes on with the last block, whose last word may go on in it: the block's
        // last row is cut again with the text.
        const QTextBlock last = document()->lastBlock();
        const QString last_text = last.text();
        const qsizetype row = last_text.lastIndexOf(kRowStart) + 1;
        position = last.position() + static_cast<int>(row);
        at.setPosition(position);
        if (row < last_text.size()) {
            at.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            text.prepend(QStringView(last_text).mid(row));
        }
    } else {
        at.setPosition(position);
    }
    // In an edit block the cursor does not work out its x, which would lay out and shape
    // the block it ends in.
    at.beginEditBlock();
    at.insertText(WithCuts(std::move(text)));
    at.endEditBlock();
}

void PaneWidget::SetWidgetText(const QString& text) {
    const OwnChange own(*this);
    document()->setPlainText(WithCuts(text));
}

QString PaneWidget::WithCuts(QString text) const {
    const WrapCuts cuts = Cuts();
    std::vector<int> at;  // in `text`
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0) end = text.size();
        for (const int place : cuts.In(QStringView(text).mid(start, end - start))) {
            at.push_back(static_cast<int>(start) + place);
        }
        start = end + 1;
    }
    if (at.empty()) return text;
    QString cut;
    cut.reserve(text.size() + static_cast<qsizetype>(at.size()));
    int from = 0;
    for (const int place : at) {
        cut += QStringView(text).mid(from, place - from);
        cut += kRowStart;
        from = place;
    }
    cut += QStringView(text).mid(from);
    return cut;
}

WrapCuts PaneWidget::Cuts() const {
    WrapCuts cuts;
    // Until its first resize, the widget has not told its layout a width.
    if (reader_active_ || testAttribute(Qt::WA_PendingResizeEvent)) return cuts;
    cuts.font = document()->defaultFont();
    cuts.option = document()->defaultTextOption();
    // The width of a row as QPlainTextDocumentLayout works it out: the view's width, which
    // the widget gives its layout, less the document's margins.
    cuts.row_width = viewport()->width() - 2 * document()->documentMargin();
    return cuts;
}

// A screen reader reads the text as it is, row start marks and all.
void PaneWidget::JoinCuts() {
    const OwnChange own(*this);
    QTextCursor join(document());
    join.beginEditBlock();
    for (QTextBlock block = document()->lastBlock(); block.isValid(); block = block.previous()) {
        const QString text = block.text();
        for (qsizetype at = text.lastIndexOf(kRowStart); at >= 0;
             at = at > 0 ? text.lastIndexOf(kRowStart, at - 1) : -1) {
            join.setPosition(block.position() + static_cast<int>(at));
            join.deleteChar();
        }
    }
    join.endEditBlock();
}

QString PaneWidget::TextBetween(int from, int to) const {
    QString text;
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (block.position() > from) text += u'\n';
        const int start = std::max(from, block.position()) - block.position();
        const int end = std::min(to, block.position() + block.length() - 1) - block.position();
        if (end > start) text += QStringView(block.text()).mid(start, end - start);
    }
    return WithoutRowStarts(std::move(text));
}

QString PaneWidget::ShownText() const { return TextBetween(0, document()->characterCount() - 1); }

QMimeData* PaneWidget::createMimeDataFromSelection() const {
    const QTextCursor selection = textCursor();
    auto* mime = new QMimeData;
    mime->setText(TextBetween(selection.selectionStart(), selection.selectionEnd()));
    return mime;
}

void PaneWidget::RemoveFirstLines(int count) {
    if (count <= 0) return;
    const QTextBlock kept = document()->findBlockByNumber(count);
    if (!kept.isValid()) return;
    const OwnChange own(*this);
    QTextCursor head(document());
    head.beginEditBlock();
    head.setPosition(kept.position(), QTextCursor::KeepAnchor);
    head.removeSelectedText();
    head.endEditBlock();
}

// A line break the user makes is a block end, Shift+Enter's included, which a stock pane
// makes a line separator inside the block: the two show and copy alike, and the line
// separators are the pane's own (kRowStart).
void PaneWidget::keyPressEvent(QKeyEvent* event) {
    if (!event->matches(QKeySequence::InsertLineSeparator)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent line_break(event->type(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                         event->isAutoRepeat());
    QPlainTextEdit::keyPressEvent(&line_break);
    event->setAccepted(line_break.isAccepted());
}

// Pasted or dropped text: its line separators become line breaks, as its paragraph
// separators do.
void PaneWidget::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText() || !source->text().contains(kRowStart)) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QMimeData plain;
    plain.setText(source->text().replace(kRowStart, u'\n'));
    QPlainTextEdit::insertFromMimeData(&plain);
}

// The frame, drawn from the widget's first whole device pixel: at a fractional device pixel
// ratio the pane may start inside a device pixel, and the frame line the style draws along
// its edge would go into that pixel, which is not the pane's (see ShiftToWholeDevicePixel).
// The rest of what QAbstractScrollArea paints here is the corner between two scroll bars,
// and a pane has no horizontal one.
bool PaneWidget::event(QEvent* event) {
    if (event->type() != QEvent::Paint) return QPlainTextEdit::event(event);
    QPainter painter(this);
    painter.translate(ShiftToWholeDevicePixel(*this));
    drawFrame(&painter);
    return true;
}

void PaneWidget::focusInEvent(QFocusEvent* event) {
    HoldWhole();
    QPlainTextEdit::focusInEvent(event);
}

void PaneWidget::dragEnterEvent(QDragEnterEvent* event) {
    HoldWhole();
    QPlainTextEdit::dragEnterEvent(event);
}

void PaneWidget::accessibilityActiveChanged(bool active) {
    reader_active_ = active;
    if (!active) return;
    HoldWhole();
    JoinCuts();
}

void PaneWidget::OnContentsChange(int removed, int added) {
    if (changing_ || (removed == 0 && added == 0) || bytes_.Edited()) return;
    bytes_.SetEdited();
}

}  // namespace phrasecount::toolkit
