#include "memo.h"

#include <QEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <algorithm>
#include <new>
#include <utility>

#include "log_lines.h"
#include "lookup/pane_text.h"
#include "pane_blocks.h"
#include "pane_layout.h"

namespace phrasecount::toolkit {
namespace {

// What the widget gets of a new text: more than the largest pane shows of most text (15
// lines of about 75 characters), since every character given is shaped for the first paint.
// More comes in pieces that double each time, so scrolling to the end of a huge page loads
// it in a few steps.
constexpr std::size_t kFirstPieceBytes = 1536;

// A log keeps every line in its bytes, but Qt keeps hundreds of bytes for each line it
// holds. So past this many characters in the widget the lines at its top leave it, down to
// half as many, and come back when the view reaches the top or the user touches the text.
constexpr int kLogCharsShown = 32 << 10;
constexpr std::size_t kFrontPieceBytes = 32 << 10;

class ChangingText {
  public:
    explicit ChangingText(bool& flag) : flag_(flag) { flag_ = true; }
    ~ChangingText() { flag_ = false; }
    ChangingText(const ChangingText&) = delete;
    ChangingText& operator=(const ChangingText&) = delete;

  private:
    bool& flag_;
};

// Our own change of the widget: not the user's edit, and nothing the user could undo (as a
// native edit box drops its undo when the program changes its text).
class OwnChange {
  public:
    OwnChange(bool& flag, QTextDocument& document) : changing_(flag), document_(document) {
        document_.setUndoRedoEnabled(false);
    }
    ~OwnChange() { document_.setUndoRedoEnabled(true); }
    OwnChange(const OwnChange&) = delete;
    OwnChange& operator=(const OwnChange&) = delete;

  private:
    ChangingText changing_;
    QTextDocument& document_;
};

// What the user does to read, select, copy or change the text: the widget must hold all
// of it first.
bool TouchesText(QEvent::Type type) {
    switch (type) {
        case QEvent::FocusIn:
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::DragEnter:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

// Qt shapes a block's text when it lays the block out and, unless told to keep it, drops the
// result and shapes the text again for every paint. The first piece of a page is what a
// run paints, once per page, and small enough for its shaping to be kept.
void KeepShaping(const QTextDocument& document, qsizetype block_count) {
    QTextBlock block = document.begin();
    for (qsizetype n = 0; n < block_count && block.isValid(); ++n, block = block.next()) {
        block.layout()->setCacheEnabled(true);
    }
}

}  // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    auto* text = new QTextDocument(this);
    layout_ = new PaneLayout(text);
    text->setDocumentLayout(layout_);
    setDocument(text);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) {
                OnContentsChange(position, removed, added);
            });
    const QScrollBar* bar = verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { CheckNearEndLater(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { CheckNearEndLater(); });
    // A page step moves the view without a valueChanged.
    connect(bar, &QScrollBar::actionTriggered, this, [this] { CheckNearEndLater(); });
}

bool TMemo::SetText(std::string_view text) {
    try {
        std::string held = PaneText(text);
        const std::size_t shown = PieceEnd(held, kFirstPieceBytes);
        const PaneBlocks blocks = SplitIntoBlocks(std::string_view(held).substr(0, shown));
        {
            OwnChange own(changing_, *document());
            ReplaceText(blocks);
        }
        bytes_ = std::move(held);
        front_ = 0;
        loaded_ = shown;
        edited_ = false;
        FillView();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// QPlainTextEdit::setPlainText lays the first and the last blocks out more than once, and
// a caret that followed the inserted text to its end costs the layout of every block
// between the view and the end when it is put back. So the caret goes to the start first,
// and the new text is inserted after the old before the old goes, in one edit.
void TMemo::ReplaceText(const PaneBlocks& blocks) {
    QTextDocument& document = *this->document();
    const QTextCursor caret = textCursor();
    if (caret.position() != 0 || caret.hasSelection()) setTextCursor(QTextCursor(&document));
    const int old_end = document.characterCount() - 1;
    if (old_end == 0) {
        document.setPlainText(blocks.text);
        setTextCursor(QTextCursor(&document));
    } else {
        QTextCursor edit(&document);
        edit.beginEditBlock();
        edit.setPosition(old_end);
        edit.insertText(QStringLiteral("\n") + blocks.text);
        edit.setPosition(0);
        edit.setPosition(old_end + 1, QTextCursor::KeepAnchor);
        edit.removeSelectedText();
        edit.endEditBlock();
    }
    MarkBlockEnds(document, 0, blocks);
    KeepShaping(document, blocks.block_count);
    verticalScrollBar()->setValue(0);
}

std::string TMemo::GetText() const { return edited_ ? JoinBlocks(*document()) : bytes_; }

void TMemo::AppendLine(std::string_view line) {
    if (!edited_ && loaded_ < bytes_.size()) LoadUpTo(bytes_.size());
    const bool at_line_start = AtLineStart(*document());
    {
        OwnChange own(changing_, *document());
        const PaneLayout::Appending appending(*layout_);
        if (at_line_start) {
            AppendLogLine(*document(), line);
        } else {
            // The user took the last line break away: the line goes on a line of its own.
            std::string piece = "\r\n";
            piece += line;
            AppendBlocks(*document(), SplitIntoBlocks(piece), false);
        }
    }
    DropHeadOfLongLog();
    // The caret follows the new line, so the end of the log is what the pane shows.
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    setTextCursor(end);
    ensureCursorVisible();
    if (!edited_) {
        AppendPaneLine(bytes_, line);
        loaded_ = bytes_.size();
    }
}

bool TMemo::event(QEvent* event) {
    if (TouchesText(event->type())) LoadAll();
    return QPlainTextEdit::event(event);
}

bool TMemo::viewportEvent(QEvent* event) {
    if (TouchesText(event->type())) LoadAll();
    return QPlainTextEdit::viewportEvent(event);
}

// A copy of a long line is one line, not one per block.
QMimeData* TMemo::createMimeDataFromSelection() const {
    const QTextCursor selection = textCursor();
    auto* mime = new QMimeData;
    mime->setText(TextBetween(*document(), selection.selectionStart(), selection.selectionEnd()));
    return mime;
}

// The first part of a page must fill the view: a view that reached its end would show that
// end until events are next dispatched, a phrase's pause later. Narrow characters can make
// a screen take more bytes than the first part has. The layout done here is the one the
// paint would do.
void TMemo::FillView() {
    if (!isVisible()) return;  // no width to lay out for yet
    const qreal view_height = viewport()->height();
    while (!WholeTextLoaded()) {
        qreal height = 0;
        for (QTextBlock block = document()->begin(); block.isValid() && height <= view_height;
             block = block.next()) {
            height += blockBoundingRect(block).height();
        }
        if (height > view_height) return;
        LoadNextPiece();
    }
}

void TMemo::LoadAll() {
    if (edited_) return;
    if (front_ > 0) LoadFrontFrom(0);
    if (loaded_ < bytes_.size()) LoadUpTo(bytes_.size());
}

// Whole lines from the top, never while the pane is its window's focus (a selection may hold
// them, and comes back with the window), nor once edited (the widget then holds the only
// copy).
void TMemo::DropHeadOfLongLog() {
    QTextDocument& document = *this->document();
    if (edited_ || window()->focusWidget() == this || document.characterCount() <= kLogCharsShown) {
        return;
    }
    int chars = document.characterCount();
    std::size_t line_breaks = 0;
    std::size_t breaks_before_kept = 0;
    QTextBlock kept = document.begin();
    for (QTextBlock block = document.begin(); block.next().isValid() && chars > kLogCharsShown / 2;
         block = block.next()) {
        chars -= block.length();
        line_breaks += static_cast<std::size_t>(block.text().count(QChar::LineSeparator));
        if (block.userState() == SoftEndState) continue;  // the line goes on
        ++line_breaks;
        kept = block.next();
        breaks_before_kept = line_breaks;
    }
    if (kept == document.begin() || !kept.next().isValid()) return;
    {
        OwnChange own(changing_, document);
        QTextCursor head(&document);
        head.beginEditBlock();
        head.setPosition(kept.position(), QTextCursor::KeepAnchor);
        head.removeSelectedText();
        head.endEditBlock();
    }
    front_ = AfterLineBreaks(bytes_, front_, breaks_before_kept);
}

// The view stays on the text it showed.
void TMemo::LoadFrontFrom(std::size_t start) {
    QTextDocument& document = *this->document();
    PaneBlocks blocks = SplitIntoBlocks(std::string_view(bytes_).substr(start, front_ - start));
    // The piece ends with a line break: its empty last block is the widget's first line.
    blocks.block_count -= 1;
    QScrollBar& bar = *verticalScrollBar();
    const int lines_above_view = bar.value();
    {
        OwnChange own(changing_, document);
        QTextCursor top(&document);
        top.beginEditBlock();
        top.insertText(blocks.text);
        top.endEditBlock();
        MarkBlockEnds(document, 0, blocks);
    }
    front_ = start;
    const QTextBlock old_first = document.findBlockByNumber(static_cast<int>(blocks.block_count));
    bar.setValue(old_first.firstLineNumber() + lines_above_view);
}

void TMemo::LoadFrontPiece() {
    const std::size_t start =
        front_ > kFrontPieceBytes ? LineStartBefore(bytes_, front_ - kFrontPieceBytes) : 0;
    LoadFrontFrom(start);
}

// Later: the scroll bar changes while the widget lays out and paints, when the document must
// not change. One check waits at a time, and none once the widget has the whole text (the
// log scrolls at every line).
void TMemo::CheckNearEndLater() {
    if (WholeTextLoaded() || check_posted_) return;
    check_posted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            check_posted_ = false;
            LoadMoreIfNearEnd();
        },
        Qt::QueuedConnection);
}

void TMemo::LoadMoreIfNearEnd() {
    if (WholeTextLoaded()) return;
    const QScrollBar& bar = *verticalScrollBar();
    if (front_ > 0 && bar.value() == bar.minimum()) {
        LoadFrontPiece();
        return;
    }
    if (loaded_ >= bytes_.size()) return;
    if (bar.value() < bar.maximum()) return;
    LoadNextPiece();
}

// Each piece as large as all before it, so that a huge page loads in a few.
void TMemo::LoadNextPiece() {
    LoadUpTo(PieceEnd(bytes_, loaded_ + std::max(loaded_, kFirstPieceBytes)));
}

void TMemo::LoadUpTo(std::size_t end) {
    const std::string_view piece = std::string_view(bytes_).substr(loaded_, end - loaded_);
    const bool continues_line = loaded_ > 0 && bytes_[loaded_ - 1] != '\n';
    const PaneBlocks blocks = SplitIntoBlocks(piece);
    {
        OwnChange own(changing_, *document());
        AppendBlocks(*document(), blocks, continues_line);
    }
    loaded_ = end;
}

void TMemo::OnContentsChange(int position, int removed, int added) {
    const int blocks_before = block_count_;
    block_count_ = document()->blockCount();
    if (changing_ || (removed == 0 && added == 0)) return;
    if (!edited_) {
        edited_ = true;
        std::string().swap(bytes_);
        front_ = 0;
        loaded_ = 0;
    }
    // An input-method commit is reported as a change of its whole block, up to the next
    // block's start: only a change that adds blocks has split one.
    if (block_count_ <= blocks_before) return;
    ChangingText changing(changing_);
    CarryEndStateAcrossSplit(*document(), position, added);
}

}  // namespace phrasecount::toolkit
