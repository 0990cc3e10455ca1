#pragma once

#include <QFont>
#include <QStringView>
#include <QTextOption>
#include <vector>

#include "panes/row_cuts.h"

namespace phrasecount::toolkit {

// Where a pane cuts a line into rows of its own (panes/row_cuts.h), as Qt lays it out.
struct WrapCuts {
    // How a block is laid out in the pane: its font, its text option (the pane's wrap mode)
    // and the width of a row.
    QFont font;
    QTextOption option;
    qreal row_width = 0;
    int shortest_word = panes::kShortestCutWord;

    // panes::RowCuts of `line` (the text of one block, no block separators), in UTF-16
    // units. Nothing while the row width is unknown (0 or less).
    std::vector<int> In(QStringView line) const;
};

}  // namespace phrasecount::toolkit
