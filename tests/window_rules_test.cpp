// What both controls layers take from ui/shared/ as it is, on either system: the list box's
// items and the log menu's proposal.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "ui/shared/list_rules.h"
#include "ui/shared/log_menu_rules.h"

namespace phrasecount::toolkit {
namespace {

TEST(ListRules, ItemsComeBackAsAddedAndAnIndexOutsideTheListThrows) {
    PackedPhrases items;
    const std::string nul_inside("a\0b", 3);
    ASSERT_TRUE(AddListItem(items, "\xCD\xAC"));
    ASSERT_TRUE(AddListItem(items, ""));
    ASSERT_TRUE(AddListItem(items, nul_inside));
    EXPECT_EQ(ListItem(items, 0), "\xCD\xAC");
    EXPECT_EQ(ListItem(items, 1), "");
    EXPECT_EQ(ListItem(items, 2), nul_inside);
    EXPECT_THROW(ListItem(items, 3), std::out_of_range);
    EXPECT_THROW(ListItem(items, -1), std::out_of_range);
    ASSERT_TRUE(AddListPhrases(items, "p1\r\np2\r\n"));
    EXPECT_EQ(items.size(), 5u);
    EXPECT_EQ(ListItem(items, 4), "p2");
}

TEST(LogMenuRules, TheProposedNameIsTheDateAndTimeZeroPadded) {
    EXPECT_EQ(ProposedLogFileName({.year = 2026,
                                   .month = 1,
                                   .day = 2,
                                   .hour = 3,
                                   .minute = 4,
                                   .second = 5,
                                   .millisecond = 999}),
              "phrasecount-2026-01-02-030405.txt");
    EXPECT_EQ(ProposedLogFileName({.year = 2026,
                                   .month = 12,
                                   .day = 31,
                                   .hour = 23,
                                   .minute = 59,
                                   .second = 59,
                                   .millisecond = 0}),
              "phrasecount-2026-12-31-235959.txt");
}

}  // namespace
}  // namespace phrasecount::toolkit
