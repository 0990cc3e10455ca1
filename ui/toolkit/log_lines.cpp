#include "log_lines.h"

#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <string>

#include "pane_blocks.h"

namespace phrasecount::toolkit {
namespace {

// The block a line can join: the one before the empty last block, when it ends in a line
// break of the text (not a cut) and has room. What the block holds does not matter: a line
// separator at its end reads as the same line break that its block end was.
bool HasRoomFor(const QTextBlock& block, qsizetype chars) {
    if (!block.isValid() || block.userState() == SoftEndState) return false;
    if (block.length() + chars > MaxLogBlockChars) return false;
    const QString text = block.text();
    return std::count(text.cbegin(), text.cend(), QChar(QChar::LineSeparator)) <
           MaxLinesPerBlock - 1;
}

}  // namespace

void AppendLogLine(QTextDocument& document, std::string_view line) {
    const PaneBlocks one = SplitIntoBlocks(line);
    const QTextBlock last = document.lastBlock();
    if (one.block_count == 1 && last.length() == 1 &&
        HasRoomFor(last.previous(), one.text.size() + 1)) {
        QTextCursor end_of_packed(&document);
        end_of_packed.setPosition(last.position() - 1);
        // In an edit block the cursor does not work out its x, which would give the packed
        // block's layout shaping data that it then keeps: tens of bytes per character.
        end_of_packed.beginEditBlock();
        end_of_packed.insertText(QChar(QChar::LineSeparator) + one.text);
        end_of_packed.endEditBlock();
        return;
    }
    std::string piece(line);
    piece += "\r\n";
    AppendBlocks(document, SplitIntoBlocks(piece), false);
}

}  // namespace phrasecount::toolkit
