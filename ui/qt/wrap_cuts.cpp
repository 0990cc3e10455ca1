#include "wrap_cuts.h"

#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>

namespace phrasecount::toolkit {
namespace {

// What Qt lays out a text with takes some tens of bytes a character, cleared before use: a
// megabyte laid out at once costs its tens of megabytes in fresh pages. A row's end depends
// only on the characters from its start, so the text is laid out a stretch at a time.
constexpr int kStretch = 8192;

// One line as Qt's layout sees it, for the pane rule.
class QtLine final : public panes::LineLayout {
  public:
    QtLine(const WrapCuts& cuts, QStringView line)
        : cuts_(cuts), line_(line), breaks_(QTextBoundaryFinder::Line, line) {
        anywhere_ = cuts.option;
        anywhere_.setWrapMode(QTextOption::WrapAnywhere);
    }

    int Size() const override { return static_cast<int>(line_.size()); }

    // What Qt's layout takes for a blank it may wrap at: any white space but a no-break one.
    bool IsBlank(int at) const override {
        const QChar c = line_[at];
        return c.isSpace() && c.decompositionTag() != QChar::NoBreak;
    }

    int NextBreak(int at) const override {
        breaks_.setPosition(at);
        const qsizetype next = breaks_.toNextBoundary();
        return next < 0 ? Size() : static_cast<int>(next);
    }

    std::vector<int> RowStarts(int from, int end) const override {
        std::vector<int> starts{from};
        for (int stretch = kStretch;;) {
            const int row = starts.back();
            const int stretch_end = std::min(end, row + stretch);
            QTextLayout rows(line_.mid(row, stretch_end - row).toString(), cuts_.font);
            rows.setTextOption(anywhere_);
            rows.setCacheEnabled(false);
            rows.beginLayout();
            std::vector<int> found;
            for (QTextLine next = rows.createLine(); next.isValid(); next = rows.createLine()) {
                next.setLineWidth(cuts_.row_width);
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
            // The stretch's end may cut its last row short, and where that row starts may
            // hang on a character the end cut in two: the next stretch lays it out again from
            // the row before.
            starts.insert(starts.end(), found.begin() + 1, found.end() - 1);
            stretch = kStretch;
        }
    }

  private:
    const WrapCuts& cuts_;
    QStringView line_;
    QTextOption anywhere_;
    mutable QTextBoundaryFinder breaks_;
};

}  // namespace

std::vector<int> WrapCuts::In(QStringView line) const {
    if (row_width <= 0) return {};
    return panes::RowCuts(QtLine(*this, line), shortest_word);
}

}  // namespace phrasecount::toolkit
