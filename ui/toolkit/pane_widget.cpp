#include "pane_widget.h"

#include <QTextBlock>
#include <QTextCursor>

#include "gbk.h"

namespace phrasecount::toolkit {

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
        if (block.next().isValid()) text += u"\r\n";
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
    if (position < 0) {
        at.movePosition(QTextCursor::End);
    } else {
        at.setPosition(position);
    }
    // In an edit block the cursor does not work out its x, which would lay out and shape
    // the block it ends in.
    at.beginEditBlock();
    at.insertText(WidgetText(bytes));
    at.endEditBlock();
}

void PaneWidget::RemoveFirstBlocks(int count) {
    const QTextBlock kept = document()->findBlockByNumber(count);
    if (count <= 0 || !kept.isValid()) return;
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
    if (active) HoldWhole();
}

void PaneWidget::OnContentsChange(int removed, int added) {
    if (changing_ || (removed == 0 && added == 0) || bytes_.Edited()) return;
    bytes_.SetEdited();
}

}  // namespace phrasecount::toolkit
