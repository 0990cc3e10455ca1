#pragma once

#include <vector>

namespace phrasecount::panes {

// Where a pane may cut a line into rows of its own without the cut showing.
//
// A toolkit's layout wraps a paragraph at word boundaries, and a word wider than the line at
// the pane's edge, one character after another. To find where a line of such a word ends,
// Qt's first looks for the word's end, so every row of a word of n characters costs a walk
// over the rest of the word: a megabyte without a blank or another break opportunity (a
// long minified run, an encoded blob) takes minutes to lay out. Such a word starts a row of
// its own and every row of it is full to the edge, so a row may be ended (by a line
// separator) exactly where the layout would wrap it anyway: each row lays out as the row it
// is, and the pane looks the same. A row of a cut-up word costs the row.
//
// The rule is the toolkit's to measure: what a line's characters are, where it may break and
// where its rows start are the toolkit's layout's answers, in its own character units.
class LineLayout {
  public:
    virtual ~LineLayout() = default;
    virtual int Size() const = 0;
    // A blank the layout may wrap at.
    virtual bool IsBlank(int at) const = 0;
    // The next place after `at` where the layout may break the line; Size() when none.
    virtual int NextBreak(int at) const = 0;
    // Where the rows of [from, end) start, laid out alone and wrapped anywhere, the first at
    // `from`.
    virtual std::vector<int> RowStarts(int from, int end) const = 0;
};

// Words shorter than this, in characters, are left whole: their cost is small.
inline constexpr int kShortestCutWord = 4096;

// The places in a line (the text of one block, no block separators) where rows must start so
// that no row holds a word of `shortest_word` characters or more that wraps: the start of
// each such word (unless only blanks come before it in the row, in which case they share its
// first row) and the start of each of its rows after the first. Ascending, none at 0.
std::vector<int> RowCuts(const LineLayout& line, int shortest_word = kShortestCutWord);

// A system edit box (Windows', Wine's) lays a line out in time that grows with the square
// of its length, whatever its words: it measures each row with the whole rest of the line,
// and takes tens of seconds for 20,000 characters. It takes a row end of its own (a soft
// line break) as the end of a line, though, and a line of one row costs the row. So a long
// line goes to such a box with a row end wherever its own wrapping would end a row: after
// the last blank that fits, or where the row is full when no blank does. The rows are the
// box's to measure.
class RowFit {
  public:
    virtual ~RowFit() = default;
    virtual int Size() const = 0;
    virtual bool IsBlank(int at) const = 0;
    // How many characters from `from` fit in one row.
    virtual int Fitting(int from) const = 0;
};

// Lines shorter than this, in characters, are left to the box: their cost is small.
inline constexpr int kShortestCutLine = 1024;

// Where the rows of a line of `shortest_line` characters or more start: ascending, none at
// 0; nothing for a shorter line. A row holds at least one character; the blanks after a
// full row start the next one (a row that ended in them would be wider than the box, which
// would wrap it again).
std::vector<int> WrappedRowStarts(const RowFit& line, int shortest_line = kShortestCutLine);

}  // namespace phrasecount::panes
