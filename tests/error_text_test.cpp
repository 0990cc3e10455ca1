#include "lookup/error_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace phrasecount {
namespace {

TEST(ErrorBoxText, FullStopUnlessTheLastByteIsAFullStopOrLower) {
    struct Case {
        std::string message, shown;
    };
    for (const Case& c : std::vector<Case>{{"", ""},
                                           {"Failed", "Failed."},
                                           {"Failed.", "Failed."},
                                           {"Failed!", "Failed!"},
                                           {"Failed ", "Failed "},
                                           {"Failed\n", "Failed\n"},
                                           {"Failed/", "Failed/."},
                                           {"Failed (3)", "Failed (3)"},
                                           {"\xCD\xAC", "\xCD\xAC."}}) {
        EXPECT_EQ(ErrorBoxText(c.message), c.shown) << c.message;
    }
}

}  // namespace
}  // namespace phrasecount
