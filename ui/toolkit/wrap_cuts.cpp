#include "wrap_cuts.h"

#include <QTextBoundaryFinder>
#include <QTextLayout>

namespace phrasecount::toolkit {
namespace {

// What Qt's layout takes for a blank it may wrap at: any white space but a no-break one.
bool IsBlank(QChar c) { return c.isSpace() && c.decompositionTag() != QChar::NoBreak; }

}  // namespace

std::vector<int> WrapCuts::In(QStringView line) const {
    std::vector<int> cuts;
    if (row_width <= 0 || line.size() < shortest_word) return cuts;
    QTextOption anywhere = option;
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, line);
    const int size = static_cast<int>(line.size());
    int block_start = 0;
    bool blanks_only = true;  // since block_start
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
        const int from = blanks_only ? block_start : at;
        QTextLayout rows(line.mid(from, end - from).toString(), font);
        rows.setTextOption(anywhere);
        rows.setCacheEnabled(false);
        rows.beginLayout();
        std::vector<int> starts;
        for (QTextLine row = rows.createLine(); row.isValid(); row = rows.createLine()) {
            row.setLineWidth(row_width);
            starts.push_back(from + row.textStart());
        }
        rows.endLayout();
        if (starts.size() > 1) {
            // Wider than a row: after anything but blanks it starts a row of its own.
            if (from > block_start) cuts.push_back(from);
            cuts.insert(cuts.end(), starts.begin() + 1, starts.end());
            block_start = cuts.back();
        }
        blanks_only = false;
        at = end;
    }
    return cuts;
}

}  // namespace phrasecount::toolkit
