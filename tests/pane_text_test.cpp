#include "lookup/pane_text.h"

#include <gtest/gtest.h>

#include <string>

namespace phrasecount {
namespace {

TEST(PaneTextTest, MakesLineBreaksUniformAndStopsAtNul) {
    struct Case {
        std::string in, out;
    };
    for (const auto& c :
         {Case{"", ""}, Case{"a\r\nb", "a\r\nb"}, Case{"a\nb", "a\r\nb"}, Case{"a\rb", "a\r\nb"},
          Case{"a\n\rb", "a\r\n\r\nb"}, Case{"\r\r\n\n", "\r\n\r\n\r\n"}, Case{"a\r", "a\r\n"},
          Case{std::string("ab\0cd\n", 6), "ab"}, Case{std::string("\0x", 2), ""},
          Case{"\xCD\xAC\n\xE2\xE9", "\xCD\xAC\r\n\xE2\xE9"}}) {
        EXPECT_EQ(PaneText(c.in), c.out) << testing::PrintToString(c.in);
    }
}

TEST(AppendPaneLineTest, PutsTheBreakWhereTheTextNeedsIt) {
    struct Case {
        std::string before, line, after;
    };
    for (const auto& c :
         {Case{"", "a:", "a:\r\n"}, Case{"Memo1\r\n", "a:", "Memo1\r\na:\r\n"},
          Case{"edited", "a:", "edited\r\na:"}, Case{"edited\n", "a:", "edited\na:\r\n"}}) {
        std::string text = c.before;
        AppendPaneLine(text, c.line);
        EXPECT_EQ(text, c.after) << testing::PrintToString(c.before);
    }
}

}  // namespace
struct LineCase {
    const char* text;
    std::size_t at;
    std::size_t line_start;  // LineStartBefore(text, at)
};

TEST(LineStartBeforeTest, NeverStartsALineInsideACrLf) {
    const LineCase cases[] = {
        {"abc", 2, 0},      {"ab\r\ncd", 2, 0}, {"ab\r\ncd", 3, 4}, {"ab\r\ncd", 4, 4},
        {"ab\r\ncd", 6, 4}, {"ab\rcd", 4, 3},   {"ab\ncd", 3, 3},   {"a\n\rb", 3, 3},
        {"a\n\rb", 2, 2},   {"\r\n", 1, 2},     {"", 0, 0},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(LineStartBefore(c.text, c.at), c.line_start) << c.text << " at " << c.at;
    }
}

TEST(AfterLineBreaksTest, CountsEachKindOfBreakOnce) {
    const std::string text = "a\r\nb\rc\nd\n\re";
    EXPECT_EQ(AfterLineBreaks(text, 0, 0), 0u);
    EXPECT_EQ(AfterLineBreaks(text, 0, 1), 3u);
    EXPECT_EQ(AfterLineBreaks(text, 0, 2), 5u);
    EXPECT_EQ(AfterLineBreaks(text, 0, 3), 7u);
    EXPECT_EQ(AfterLineBreaks(text, 0, 5), 10u);  // LF CR is two breaks
    EXPECT_EQ(AfterLineBreaks(text, 3, 1), 5u);
    EXPECT_EQ(AfterLineBreaks(text, 0, 6), text.size());
}

}  // namespace phrasecount
