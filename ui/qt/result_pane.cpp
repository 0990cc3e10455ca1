#include "result_pane.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <new>

namespace phrasecount::toolkit {
namespace {

// How much of a page the widget takes is the panes' rule.
constexpr std::size_t kFirstPieceBytes = panes::PaneBytes::kResultFirstPieceBytes;
constexpr std::size_t kWhole = panes::PaneBytes::kWhole;
constexpr int kSpareLines = panes::PaneBytes::kResultSpareLines;

// Qt shapes a block's text when it lays the block out and, unless told to keep it, drops the
// result and shapes the text again for every paint. The first piece of a page is what a
// run paints, once per page, and small enough for its shaping to be kept.
void KeepShaping(const QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        block.layout()->setCacheEnabled(true);
    }
}

}  // namespace

TResultPane::TResultPane(QWidget* parent) : PaneWidget(parent) {
    // However the view moves (wheel, keys, scroll bar, the caret), the widget asks for its
    // view to be drawn again, scrolled by dy. (Its scroll bar's own signals miss a page
    // step, which the widget makes with the bar's signals blocked.)
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect&, int dy) {
        if (dy != 0) CheckNearEndLater();
    });
}

bool TResultPane::SetText(std::string_view text) {
    try {
        const std::string_view piece =
            bytes_.Reset(text, MustHoldWhole() ? kWhole : kFirstPieceBytes);
        ReplaceText(piece);
    } catch (const std::bad_alloc&) {
        return false;
    }
    FillView();
    CheckNearEndLater();  // the view may have no width yet
    return true;
}

// QPlainTextEdit::setPlainText lays the first and the last blocks out more than once, and
// a caret that followed the inserted text to its end costs the layout of every block
// between the view and the end when it is put back. So the caret goes to the start first,
// and the new text is inserted after the old before the old goes, in one edit.
void TResultPane::ReplaceText(std::string_view piece) {
    QTextDocument& document = *this->document();
    const OwnChange own(*this);
    const QTextCursor caret = textCursor();
    if (caret.position() != 0 || caret.hasSelection()) setTextCursor(QTextCursor(&document));
    const int old_end = document.characterCount() - 1;
    if (old_end == 0) {
        SetWidgetText(WidgetText(piece));
        setTextCursor(QTextCursor(&document));
    } else {
        QTextCursor edit(&document);
        edit.beginEditBlock();
        edit.setPosition(old_end);
        edit.insertText(QStringLiteral("\n") + WithCuts(WidgetText(piece)));
        edit.setPosition(0);
        edit.setPosition(old_end + 1, QTextCursor::KeepAnchor);
        edit.removeSelectedText();
        edit.endEditBlock();
    }
    if (!bytes_.HoldsWhole()) KeepShaping(document);
    verticalScrollBar()->setValue(0);
}

void TResultPane::HoldWhole() {
    if (bytes_.HoldsWhole()) return;
    const std::string_view rest = bytes_.After(kWhole);
    InsertBytes(-1, rest);
    bytes_.Held(rest);
}

// The widget must hold a screen more than the view shows, and a few lines: the last line
// or two of a piece may wrap otherwise than with the rest of their line after them, and a
// page down (a screen) must land on text that is already there, since what the view
// reaches loads only after the scroll. Narrow characters can make a screen take more bytes
// than the first piece has. The layout done here is the one the paint would do.
void TResultPane::FillView() {
    // No width to lay out for yet: the view checks again once shown.
    if (!isVisible() || document()->textWidth() <= 0) return;
    const qreal needed = 2 * viewport()->height() + kSpareLines * fontMetrics().lineSpacing();
    while (!bytes_.HoldsWhole()) {
        qreal height = 0;
        for (QTextBlock block = document()->begin(); block.isValid() && height <= needed;
             block = block.next()) {
            height += blockBoundingRect(block).height();
        }
        if (height > needed) return;
        LoadNextPiece();
    }
}

void TResultPane::showEvent(QShowEvent* event) {
    PaneWidget::showEvent(event);
    CheckNearEndLater();
}

void TResultPane::resizeEvent(QResizeEvent* event) {
    PaneWidget::resizeEvent(event);
    CheckNearEndLater();
}

// Later: the view scrolls while the widget lays out and paints, when the text must not
// change. The check comes before the paint, which Qt posts at a low priority.
void TResultPane::CheckNearEndLater() {
    if (bytes_.HoldsWhole() || check_posted_) return;
    check_posted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            check_posted_ = false;
            LoadMoreIfNearEnd();
        },
        Qt::QueuedConnection);
}

void TResultPane::LoadMoreIfNearEnd() {
    if (bytes_.HoldsWhole()) return;
    FillView();
    const QScrollBar& bar = *verticalScrollBar();
    // Less than a screen (a page step, in lines) and the spare lines below the view.
    if (bar.maximum() - bar.value() >= bar.pageStep() + kSpareLines) return;
    LoadNextPiece();
    CheckNearEndLater();
}

void TResultPane::LoadNextPiece() {
    const std::string_view piece = bytes_.NextResultPiece();
    InsertBytes(-1, piece);
    bytes_.Held(piece);
}

}  // namespace phrasecount::toolkit
