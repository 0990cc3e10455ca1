// The rule of where a long word's rows are cut, over a stand-in layout of fixed-width
// characters: no toolkit, no display.
#include "panes/row_cuts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace phrasecount::panes {
namespace {

// Every character one unit wide, rows `width` wide, a break after every blank.
class FixedWidthLine final : public LineLayout {
  public:
    FixedWidthLine(std::string text, int width) : text_(std::move(text)), width_(width) {}
    int Size() const override { return static_cast<int>(text_.size()); }
    bool IsBlank(int at) const override { return text_[static_cast<std::size_t>(at)] == ' '; }
    int NextBreak(int at) const override {
        const auto blank = text_.find(' ', static_cast<std::size_t>(at));
        return blank == std::string::npos ? Size() : static_cast<int>(blank) + 1;
    }
    std::vector<int> RowStarts(int from, int end) const override {
        std::vector<int> starts;
        for (int row = from; row < end; row += width_) starts.push_back(row);
        return starts;
    }

  private:
    std::string text_;
    int width_;
};

TEST(RowCuts, OnlyLongWordsWiderThanARowAreCutWhereTheirRowsStart) {
    struct Case {
        const char* name;
        std::string line;
        int width;
        std::vector<int> cuts;
    };
    const std::string word(25, 'w');  // long at 10 and more
    for (const Case& c : {
             Case{"short line", "ab cd", 2, {}},
             Case{"short words", "abcd efgh ijkl", 3, {}},
             Case{"a word that fits a row", "ab " + word, 40, {}},
             Case{"alone", word, 10, {10, 20}},
             Case{"after a word", "ab " + word, 10, {3, 13, 23}},
             Case{"after blanks only: they share its first row", "  " + word, 10, {10, 20}},
             Case{"two words", word + " " + word, 10, {10, 20, 26, 36, 46}},
         }) {
        EXPECT_EQ(RowCuts(FixedWidthLine(c.line, c.width), 10), c.cuts) << c.name;
    }
}

// Every character one unit wide, rows `width` wide.
class FixedWidthRows final : public RowFit {
  public:
    FixedWidthRows(std::string text, int width) : text_(std::move(text)), width_(width) {}
    int Size() const override { return static_cast<int>(text_.size()); }
    bool IsBlank(int at) const override { return text_[static_cast<std::size_t>(at)] == ' '; }
    int Fitting(int from) const override { return std::min(width_, Size() - from); }

  private:
    std::string text_;
    int width_;
};

TEST(WrappedRowStarts, LongLinesEndEachRowAfterItsLastFittingBlankOrWhereFull) {
    struct Case {
        const char* name;
        std::string line;
        int width;
        std::vector<int> starts;
    };
    for (const Case& c : {
             Case{"shorter than the rule", "ab", 1, {}},
             Case{"one row", "abcd efgh ij", 20, {}},
             Case{"words", "abcd efgh ijkl", 6, {5, 10}},
             Case{"a word that fills a row alone", "abcdefghijkl", 5, {5, 10}},
             Case{"a long word after a short one", "ab cdefghijkl", 5, {3, 8}},
             Case{"blanks after a full row start the next", "abcde   fgh", 5, {5, 8}},
             Case{"a row one character wide", "abc", 0, {1, 2}},
         }) {
        EXPECT_EQ(WrappedRowStarts(FixedWidthRows(c.line, c.width), 3), c.starts) << c.name;
    }
}

}  // namespace
}  // namespace phrasecount::panes
