#include "lookup/count_fragment.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lookup/pane_text.h"

namespace phrasecount {
namespace {

const std::string P(PagesMarker);
const std::string T(TimeMarker);

struct FragmentCase {
    const char* name;
    std::string page;
    std::string fragment;
};

class CountFragmentTest : public testing::TestWithParam<FragmentCase> {};

TEST_P(CountFragmentTest, CutsFromPagesMarkerUpToTimeMarker) {
    // The run cuts from what the pane holds, so go through the pane rules as it does.
    EXPECT_EQ(CountFragment(PaneText(GetParam().page)), GetParam().fragment);
    // The batch command cuts the same from the page itself.
    EXPECT_EQ(PaneCountFragment(GetParam().page), GetParam().fragment);
}

// The cut from the page itself against the cut from the pane's text of it, over every page
// of up to six pieces drawn from the markers, the three line-break bytes' kinds, NUL and a
// letter: each marker before, after or without the other, breaks of every kind around and
// between them, and the text cut short by a NUL anywhere.
TEST(PaneCountFragmentTest, CutsWhatThePaneTextGivesOnEveryShortPage) {
    const std::string pieces[] = {P, T, "\r", "\n", std::string(1, '\0'), "a"};
    std::vector<std::string> pages{""};
    for (int length = 1; length <= 6; ++length) {
        std::vector<std::string> longer;
        for (const std::string& page : pages) {
            for (const std::string& piece : pieces) longer.push_back(page + piece);
        }
        for (const std::string& page : longer) {
            ASSERT_EQ(PaneCountFragment(page), CountFragment(PaneText(page)))
                << testing::PrintToString(page);
        }
        pages = std::move(longer);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, CountFragmentTest,
    testing::Values(FragmentCase{"BothMarkers", "xx" + P + "123yy" + T + "zz", P + "123yy"},
                    FragmentCase{"AdjacentMarkers", P + T, P},
                    FragmentCase{"LeftmostOccurrencesWin", "a" + P + "1" + T + P + "2" + T,
                                 P + "1"},
                    FragmentCase{"ReversedMarkers", "xx" + T + "yy" + P + "zz", ""},
                    FragmentCase{"OnlyPagesMarker", "xx" + P + "123", ""},
                    FragmentCase{"Neither", "Result\r\n", ""}, FragmentCase{"EmptyPage", "", ""},
                    FragmentCase{"OnlyTimeMarkerAtByte40", std::string(39, 'a') + T + "tail",
                                 std::string(39, 'a') + T.substr(0, 1)},
                    FragmentCase{"OnlyTimeMarkerAtByte1", T + "tail", T.substr(0, 1)},
                    // "\xB0\xCD" is one character; the marker starts on its second byte.
                    FragmentCase{"MarkerStartsInsideACharacter",
                                 "\xB0\xCD\xF8\xD2\xB3\xD4\xBC"
                                 "5" +
                                     T,
                                 "\xCD\xF8\xD2\xB3\xD4\xBC"
                                 "5"},
                    FragmentCase{"NulBeforeTheMarkers", std::string("ab\0", 3) + P + "1" + T, ""},
                    FragmentCase{"FragmentSpansLines", P + "1\n2\r3" + T, P + "1\r\n2\r\n3"},
                    FragmentCase{"LoneCrJustBeforeTimeMarker", P + "1\r" + T, P + "1\r\n"},
                    FragmentCase{"OnlyTimeMarkerAfterLoneBreaks", "\na\rb\n\r" + T,
                                 "\r\na\r\nb\r\n\r\n" + T.substr(0, 1)},
                    FragmentCase{"MarkersAfterANul", "a" + P + std::string("1\0", 2) + T, ""}),
    [](const testing::TestParamInfo<FragmentCase>& param) { return param.param.name; });

struct PartCase {
    std::string text;
    std::ptrdiff_t start;
    std::ptrdiff_t count;
    std::string part;
};

TEST(TextPartTest, ClampsLikeTheClassicCopy) {
    for (const auto& c :
         {PartCase{"", 1, 3, ""}, PartCase{"abc", 0, 2, "ab"}, PartCase{"abc", -5, 2, "ab"},
          PartCase{"abc", 4, 1, ""}, PartCase{"abc", 2, 0, ""}, PartCase{"abc", 2, -1, ""},
          PartCase{"abc", 2, 99, "bc"}, PartCase{"abc", 1, 3, "abc"}}) {
        EXPECT_EQ(TextPart(c.text, c.start, c.count), c.part)
            << c.text << " " << c.start << " " << c.count;
    }
}

}  // namespace
}  // namespace phrasecount
