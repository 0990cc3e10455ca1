#include "row_cuts.h"

#include <algorithm>

namespace phrasecount::panes {

std::vector<int> RowCuts(const LineLayout& line, int shortest_word) {
    std::vector<int> cuts;
    const int size = line.Size();
    if (size < shortest_word) return cuts;
    int row_start = 0;
    bool blanks_only = true;  // since row_start
    for (int at = 0; at < size;) {
        if (line.IsBlank(at)) {
            ++at;
            continue;
        }
        // A word: up to the next place the line may break, or the next blank.
        int next = line.NextBreak(at);
        if (next <= at || next > size) next = size;
        int end = at + 1;
        while (end < next && !line.IsBlank(end)) ++end;
        if (end - at < shortest_word) {
            blanks_only = false;
            at = end;
            continue;
        }
        // Its rows as the layout wraps a word that does not fit, from where its first row
        // starts.
        const int from = blanks_only ? row_start : at;
        const std::vector<int> starts = line.RowStarts(from, end);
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

std::vector<int> WrappedRowStarts(const RowFit& line, int shortest_line) {
    std::vector<int> starts;
    const int size = line.Size();
    if (size < shortest_line) return starts;
    for (int at = 0;;) {
        int end = at + std::clamp(line.Fitting(at), 1, size - at);
        if (end >= size) return starts;
        if (!line.IsBlank(end)) {
            // Back to the start of the word that does not fit, unless it fills the row alone.
            int word = end;
            while (word > at && !line.IsBlank(word - 1)) --word;
            if (word > at) end = word;
        }
        starts.push_back(end);
        at = end;
    }
}

}  // namespace phrasecount::panes
