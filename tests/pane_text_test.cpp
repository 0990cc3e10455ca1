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
}  // namespace phrasecount
