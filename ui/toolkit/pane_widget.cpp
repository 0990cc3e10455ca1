#include "pane_widget.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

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
