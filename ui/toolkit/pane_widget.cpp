#include "pane_widget.h"

#include <QAbstractTextDocumentLayout>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "gbk.h"

namespace phrasecount::toolkit {
namespace {

// The user state of a block whose end is a cut: the next block goes on with its line. Qt
// keeps a block's state with the block's end: when the user joins two blocks, the joined
// one ends as the second did, and when the user splits one, the first part gets a new end,
// a line break.
constexpr int kEndsInCut = 1;

bool EndsInCut(const QTextBlock& block) { return block.userState() == kEndsInCut; }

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
    QString text;
    const QTextDocument& shown = *document();
    text.reserve(shown.characterCount() + shown.blockCount());
    for (QTextBlock block = shown.begin(); block.isValid(); block = block.next()) {
        text += block.text();
        if (block.next().isValid() && !EndsInCut(block)) text += u"\r\n";
    }
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));  // Shift+Enter
    return EncodeGbk(text);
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
        // The text goes on with the last block, whose last word may go on in it: the block
        // is cut again with the text.
        const QTextBlock last = document()->lastBlock();
        position = last.position();
        at.setPosition(position);
        if (last.length() > 1) {
            at.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            text.prepend(last.text());
        }
    } else {
        at.setPosition(position);
    }
    const CutText cut = WithCuts(std::move(text));
    // How the block the text goes into ends: as the last block the text leaves ends.
    const int split_end = document()->findBlock(position).userState();
    // In an edit block the cursor does not work out its x, which would lay out and shape
    // the block it ends in.
    at.beginEditBlock();
    at.insertText(cut.text);
    at.endEditBlock();
    MarkCuts(position, cut);
    document()->findBlock(position + static_cast<int>(cut.text.size())).setUserState(split_end);
}

void PaneWidget::SetWidgetText(const QString& text) {
    const OwnChange own(*this);
    const CutText cut = WithCuts(text);
    document()->setPlainText(cut.text);
    MarkCuts(0, cut);
}

PaneWidget::CutText PaneWidget::WithCuts(QString text) const {
    CutText cut;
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
    if (at.empty()) {
        cut.text = std::move(text);
        return cut;
    }
    cut.text.reserve(text.size() + static_cast<qsizetype>(at.size()));
    int from = 0;
    for (const int place : at) {
        cut.text += QStringView(text).mid(from, place - from);
        cut.text += u'\n';
        cut.goes_on.push_back(static_cast<int>(cut.text.size()));
        from = place;
    }
    cut.text += QStringView(text).mid(from);
    return cut;
}

void PaneWidget::MarkCuts(int position, const CutText& cut) {
    const int end = position + static_cast<int>(cut.text.size());
    auto next_cut = cut.goes_on.begin();
    // The blocks the text begins, and the last one when nothing comes after it.
    for (QTextBlock block = document()->findBlock(position);
         block.isValid() && (block.position() < end || !block.next().isValid());
         block = block.next()) {
        const int next_start = block.position() + block.length() - position;
        while (next_cut != cut.goes_on.end() && *next_cut < next_start) ++next_cut;
        const bool cut_after = next_cut != cut.goes_on.end() && *next_cut == next_start;
        block.setUserState(cut_after ? kEndsInCut : -1);
    }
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

// A screen reader reads the blocks as they are: each would be a paragraph of its own.
void PaneWidget::JoinCuts() {
    const OwnChange own(*this);
    QTextCursor join(document());
    join.beginEditBlock();
    for (QTextBlock block = document()->lastBlock(); block.isValid();) {
        const QTextBlock before = block.previous();
        if (EndsInCut(block)) {
            const int end = block.position() + block.length() - 1;
            join.setPosition(end);
            join.setPosition(end + 1, QTextCursor::KeepAnchor);
            join.removeSelectedText();  // the joined block ends as the next one did
        }
        block = before;
    }
    join.endEditBlock();
}

QString PaneWidget::TextBetween(int from, int to) const {
    QString text;
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (block.position() > from && !EndsInCut(block.previous())) text += u'\n';
        const int start = std::max(from, block.position()) - block.position();
        const int end = std::min(to, block.position() + block.length() - 1) - block.position();
        if (end > start) text += QStringView(block.text()).mid(start, end - start);
    }
    text.replace(QChar::LineSeparator, u'\n');  // Shift+Enter, as a stock pane copies it
    return text;
}

QString PaneWidget::ShownText() const { return TextBetween(0, document()->characterCount() - 1); }

QMimeData* PaneWidget::createMimeDataFromSelection() const {
    const QTextCursor selection = textCursor();
    auto* mime = new QMimeData;
    mime->setText(TextBetween(selection.selectionStart(), selection.selectionEnd()));
    return mime;
}

// Lines, that is: a line's blocks go with it.
void PaneWidget::RemoveFirstLines(int count) {
    if (count <= 0) return;
    QTextBlock kept = document()->firstBlock();
    for (int lines = 0; kept.isValid() && lines < count; kept = kept.next()) {
        if (!EndsInCut(kept)) ++lines;
    }
    if (!kept.isValid()) return;
    const OwnChange own(*this);
    QTextCursor head(document());
    head.beginEditBlock();
    head.setPosition(kept.position(), QTextCursor::KeepAnchor);
    head.removeSelectedText();
    head.endEditBlock();
}

void PaneWidget::focusInEvent(QFocusEvent* event) {
    HoldWhole();
    QPlainTextEdit::focusInEvent(event);
}

// QPlainTextEdit draws block by block from the first block in view, each block as a
// paragraph of its own. The blocks of a cut line are rows of one paragraph, which would be
// drawn whole: the glyphs of its row above the view reach a pixel or two into the view's
// first row. When that row is a cut block's, the view's first row is drawn again here, the
// row above and the blocks over it in order.
void PaneWidget::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    RedrawAcrossCuts(event->rect());
}

void PaneWidget::RedrawAcrossCuts(const QRect& exposed) {
    const QTextBlock first = firstVisibleBlock();
    if (!first.isValid()) return;
    const QTextBlock before = first.previous();
    if (!before.isValid() || !before.isVisible() || !EndsInCut(before)) return;
    if (first.layout()->lineCount() == 0) return;
    const QAbstractTextDocumentLayout::PaintContext context = getPaintContext();
    const QPointF origin = contentOffset();
    // Of the selections, the ranges a block draws, as QPlainTextEdit works them out; a
    // cut is no character, and a selection over it does not reach past the row's end.
    const auto selections_of = [&context](const QTextBlock& block) {
        QList<QTextLayout::FormatRange> ranges;
        const int start = block.position();
        const int length = block.length();
        for (const QAbstractTextDocumentLayout::Selection& range : context.selections) {
            const int from = range.cursor.selectionStart() - start;
            int to = range.cursor.selectionEnd() - start;
            if (EndsInCut(block)) to = std::min(to, length - 1);
            if (from < length && to > 0 && to > from) {
                ranges.append({std::max(from, 0), to - std::max(from, 0), range.format});
            } else if (!range.cursor.hasSelection() &&
                       range.format.hasProperty(QTextFormat::FullWidthSelection) &&
                       block.contains(range.cursor.position())) {
                QTextLayout::FormatRange whole_line;
                const QTextLine line =
                    block.layout()->lineForTextPosition(range.cursor.position() - start);
                whole_line.start = line.textStart();
                whole_line.length = std::max(line.textLength(), 1);
                whole_line.format = range.format;
                ranges.append(whole_line);
            }
        }
        return ranges;
    };
    const QTextLine row = first.layout()->lineAt(0);
    const qreal top = origin.y() + row.y();
    QRegion redraw(0, static_cast<int>(std::floor(top)), viewport()->width(),
                   static_cast<int>(std::ceil(top + row.height()) - std::floor(top)));
    // The caret is QPlainTextEdit's to draw, and only it knows whether it shows now.
    if (hasFocus()) redraw -= cursorRect();
    // As QPlainTextEdit keeps the right margin clear.
    const qreal widest = std::max(static_cast<qreal>(viewport()->width()),
                                  document()->documentLayout()->documentSize().width());
    QRect clip = exposed;
    clip.setRight(std::min(clip.right(),
                           static_cast<int>(origin.x() + widest - document()->documentMargin())));
    redraw &= clip;
    if (redraw.isEmpty()) return;

    QPainter painter(viewport());
    painter.setBrushOrigin(origin);
    painter.setClipRegion(redraw);
    painter.fillRect(redraw.boundingRect(),
                     viewport()->palette().brush(viewport()->backgroundRole()));
    painter.setPen(context.palette.text().color());
    const QRectF within = redraw.boundingRect();
    QPointF offset = origin - QPointF(0, blockBoundingRect(before).height());
    for (QTextBlock block = before; block.isValid() && offset.y() <= within.bottom() + 1;
         block = block.next()) {
        if (!block.isVisible()) continue;
        const qreal height = blockBoundingRect(block).height();
        if (offset.y() + height >= within.top()) {
            block.layout()->draw(&painter, offset, selections_of(block), within);
        }
        offset.ry() += height;
    }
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
