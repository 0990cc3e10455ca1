#include "log_pane.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <new>
#include <string>

namespace phrasecount::toolkit {
namespace {

// How much of a long log the widget holds is the panes' rule (PaneBytes::DropLogHead): Qt
// keeps about half a kilobyte for every line (block) it holds, whatever its length. Earlier
// lines come back in pieces of kEarlierPieceBytes when the view reaches the top.
constexpr std::size_t kEarlierPieceBytes = 16 << 10;
constexpr std::size_t kWhole = panes::PaneBytes::kWhole;

}  // namespace

TLogPane::TLogPane(QWidget* parent) : PaneWidget(parent) {
    // However the view moves (wheel, keys, the caret), the widget asks for its view to be
    // drawn again, scrolled by dy.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect&, int dy) {
        if (dy != 0 && verticalScrollBar()->value() == verticalScrollBar()->minimum()) {
            LoadEarlierLinesLater();
        }
    });
}

bool TLogPane::SetText(std::string_view text) {
    try {
        SetWidgetText(WidgetText(bytes_.Reset(text, kWhole)));
    } catch (const std::bad_alloc&) {
        return false;
    }
    setTextCursor(QTextCursor(document()));
    DropHead();
    return true;
}

void TLogPane::AppendLine(std::string_view line) {
    if (bytes_.Edited()) {
        AppendToEditedText(line);
    } else {
        InsertBytes(-1, bytes_.Append(line));
        DropHead();
    }
    ShowTheEnd();
}

// The widget holds the only copy: its text ends with a line break when its last block is
// empty.
void TLogPane::AppendToEditedText(std::string_view line) {
    InsertBytes(-1, panes::EditedLogAppend(line, document()->lastBlock().length() == 1));
}

// The caret follows the new line, so the end of the log is what the pane shows.
void TLogPane::ShowTheEnd() {
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    setTextCursor(end);
    ensureCursorVisible();
}

void TLogPane::DropHead() {
    if (MustHoldWhole()) return;
    const auto lines = static_cast<std::size_t>(document()->blockCount());
    if (const std::size_t dropped = bytes_.DropLogHead(lines)) {
        RemoveFirstLines(static_cast<int>(dropped));
    }
}

void TLogPane::HoldWhole() {
    if (bytes_.HoldsWhole()) return;
    const std::string_view head = bytes_.Before(kWhole);
    InsertBytes(0, head);
    bytes_.Held(head);
}

// Later: the view scrolls while the widget lays out and paints, when the text must not
// change.
void TLogPane::LoadEarlierLinesLater() {
    if (bytes_.HoldsWhole() || load_posted_) return;
    load_posted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            load_posted_ = false;
            LoadEarlierLines();
        },
        Qt::QueuedConnection);
}

// Above the view, which stays on the lines it showed.
void TLogPane::LoadEarlierLines() {
    QScrollBar& bar = *verticalScrollBar();
    if (bytes_.HoldsWhole() || bar.value() != bar.minimum()) return;
    const std::string_view head = bytes_.Before(kEarlierPieceBytes);
    const int blocks_before = document()->blockCount();
    InsertBytes(0, head);
    bytes_.Held(head);
    const QTextBlock old_first =
        document()->findBlockByNumber(document()->blockCount() - blocks_before);
    bar.setValue(old_first.firstLineNumber());
}

}  // namespace phrasecount::toolkit
