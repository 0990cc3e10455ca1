#include "memo.h"

#include <QTextBlock>
#include <QTextCursor>
#include <new>
#include <utility>

#include "lookup/pane_text.h"
#include "pane_blocks.h"

namespace phrasecount::toolkit {
namespace {

class ChangingText {
  public:
    explicit ChangingText(bool& flag) : flag_(flag) { flag_ = true; }
    ~ChangingText() { flag_ = false; }
    ChangingText(const ChangingText&) = delete;
    ChangingText& operator=(const ChangingText&) = delete;

  private:
    bool& flag_;
};

}  // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) {
                OnContentsChange(position, removed, added);
            });
}

bool TMemo::SetText(std::string_view text) {
    try {
        std::string held = PaneText(text);
        const PaneBlocks blocks = SplitIntoBlocks(held);
        {
            ChangingText changing(changing_);
            setPlainText(blocks.text);
            MarkBlockEnds(*document(), 0, blocks);
        }
        bytes_ = std::move(held);
        edited_ = false;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::string TMemo::GetText() const { return edited_ ? JoinBlocks(*document()) : bytes_; }

void TMemo::AppendLine(std::string_view line) {
    const bool at_line_start = AtLineStart(*document());
    std::string piece;
    piece.reserve(line.size() + 2);
    if (!at_line_start) piece += "\r\n";
    piece += line;
    if (at_line_start) piece += "\r\n";
    const PaneBlocks blocks = SplitIntoBlocks(piece);
    {
        ChangingText changing(changing_);
        const int first_block = document()->blockCount() - 1;
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        end.insertText(blocks.text);
        MarkBlockEnds(*document(), first_block, blocks);
        // The caret follows the new line, so the end of the log is what the pane shows.
        setTextCursor(end);
        ensureCursorVisible();
    }
    if (!edited_) AppendPaneLine(bytes_, line);
}

void TMemo::OnContentsChange(int position, int removed, int added) {
    if (changing_ || (removed == 0 && added == 0)) return;
    if (!edited_) {
        edited_ = true;
        std::string().swap(bytes_);
    }
    ChangingText changing(changing_);
    CarryEndStateAcrossSplit(*document(), position, added);
}

}  // namespace phrasecount::toolkit
