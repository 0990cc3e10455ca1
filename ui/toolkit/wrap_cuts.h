#pragma once

#include <QFont>
#include <QStringView>
#include <QTextOption>
#include <vector>

namespace phrasecount::toolkit {

// Where a pane may cut a text into rows of its own without the cut showing.
//
// Qt wraps a paragraph at word boundaries, and a word wider than the line at the pane's edge,
// one character (grapheme) after another. To find where a line of such a word ends, it first
// looks for the word's end, so every row of a word of n characters costs a walk over the
// rest of the word: a megabyte without a blank or another break opportunity (a long
// minified run, an encoded blob) takes minutes to lay out. Such a word starts a row of its
// own and every row of it is full to the edge, so a row may be ended (by a line separator)
// exactly where Qt would wrap it anyway: each row lays out as the row it is, and the pane
// looks the same. A row of a cut-up word costs the row.
struct WrapCuts {
    // How a block is laid out in the pane: its font, its text option (the wrap mode above)
    // and the width of a row.
    QFont font;
    QTextOption option;
    qreal row_width = 0;
    // Words shorter than this, in characters, are left whole: their cost is small.
    int shortest_word = 4096;

    // The places in `line` (the text of one block, no block separators) where rows must
    // start so that no row holds a word of `shortest_word` or more that wraps: the start
    // of each such word (unless only blanks come before it in the row, in which case they
    // share its first row) and the start of each of its rows after the first. Ascending,
    // none at 0. Nothing while the row width is unknown (0 or less).
    std::vector<int> In(QStringView line) const;

  private:
    // Where the rows of line[from, end) start, laid out alone, the first at `from`.
    std::vector<int> RowStarts(QStringView line, int from, int end,
                               const QTextOption& anywhere) const;
};

}  // namespace phrasecount::toolkit
