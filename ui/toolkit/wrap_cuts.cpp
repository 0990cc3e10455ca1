#include "wrap_cuts.h"

#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>

namespace phrasecount::toolkit {
namespace {

// What Qt's layout takes for a blank it may wrap at: any white space but a no-break one.
bool IsBlank(QChar c) { return c.isSpace() && c.decompositionTag() != QChar::NoBreak; }

// What Qt lays out a text with takes some tens of bytes a character, cleared before use: a
// megabyte laid out at once costs its tens of megabytes in fresh pages. A row's end depends
// only on the characters from its start, so the text is laid out a stretch at a time.
constexpr int kStretch = 8192;

}  // namespace

std::vector<int> WrapCuts::RowStarts(QStringView line, int from, int end,
                                     const QTextOption& anywhere) const {
    std::vector<int> starts{from};
    for (int stretch = kStretch;;) {
        const int row = starts.back();
        const int stretch_end = std::min(end, row + stretch);
        QTextLayout rows(line.mid(row, stretch_end - row).toString(), font);
        rows.setTextOption(anywhere);
        rows.setCacheEnabled(false);
        rows.beginLayout();
        std::vector<int> found;
        for (QTextLine next = rows.createLine(); next.isValid(); next = rows.createLine()) {
            next.setLineWidth(row_width);
            found.push_back(row + next.textStart());
        }
        rows.endLayout();
        if (stretch_end == end) {
            starts.insert(starts.end(), found.begin() + 1, found.end());
            return starts;
        }
        if (found.size() < 3) {  // characters of next to no width, or a narrow row
            stretch *= 2;
            continue;
        }
        // The stretch's end may cut its last row short, and where that row starts may hang on
        // a character the end cut in two: the next stretch lays it out again from the row
        // before.
        starts.insert(starts.end(), found.begin() + 1, found.end() - 1);
        stretch = kStretch;
    }
}

std::vector<int> WrapCuts::In(QStringView line) const {
    std::vector<int> cuts;
    if (row_width <= 0 || line.size() < shortest_word) return cuts;
    QTextOption anywhere = option;
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, line);
    const int size = static_cast<int>(line.size());
    int row_start = 0;
    bool blanks_only = true;  // since row_start
    for (int at = 0; at < size;) {
        if (IsBlank(line[at])) {
            ++at;
            continue;
        }
        // A word: up to the next place the line may break, or the next blank.
        breaks.setPosition(at);
        qsizetype next = breaks.toNextBoundary();
        if (next < 0 || next > size) next = size;
        int end = at + 1;
        while (end < next && !IsBlank(line[end])) ++end;
        if (end - at < shortest_word) {
            blanks_only = false;
            at = end;
            continue;
        }
        // Its rows as Qt wraps a word that does not fit, from where its first row starts.
        const int from = blanks_only ? row_start : at;
        const std::vector<int> starts = RowStarts(line, from, end, anywhere);
        if (starts.size() > 1) {
            // Wider than a row: after anything but blanks it starts a row of its own.
            if (from > row_start) cuts.push_back(from);
            cuts.insert(cuts.end(), starts.begin() + 1, starts.end());
            row_start = cuts.back();
        }
        blanks_only = false;
        at = end;
    }
    return cuts;
}

}  // namespace phrasecount::toolkit
