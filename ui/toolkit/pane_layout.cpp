#include "pane_layout.h"

#include <QTextBlock>
#include <QTextDocument>

namespace phrasecount::toolkit {

void PaneLayout::documentChanged(int from, int removed, int added) {
    const QTextDocument& text = *document();
    // Qt's layout counts the blocks as of the last change it saw; a change that adds or
    // removes one must reach it.
    const int blocks_before = block_count_;
    block_count_ = text.blockCount();
    const QTextBlock block = text.findBlock(from);
    const QTextBlock last = text.lastBlock();
    const bool grows_before_empty_end =
        appending_ && block_count_ == blocks_before && block.isValid() && block.next() == last &&
        last.length() == 1 && text.findBlock(from + removed + added - 1) == block &&
        block.layout()->lineCount() > 0;
    if (!grows_before_empty_end) {
        QPlainTextDocumentLayout::documentChanged(from, removed, added);
        return;
    }
    const qreal old_height = blockBoundingRect(block).height();
    QTextBlock(block).clearLayout();
    ensureBlockLayout(block);  // tells the view when the text's line count changed
    if (blockBoundingRect(block).height() < old_height) {
        requestUpdate();  // what showed below the block must go
        return;
    }
    emit updateBlock(block);
}

}  // namespace phrasecount::toolkit
