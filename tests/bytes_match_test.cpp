/*
 * Checks BytesEqual from both sides: each Case pairs unequal strings with fragments its failure
 * message must contain, and a final call confirms equal strings pass.
 */
#include "bytes_match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace phrasecount::testing_support {
namespace {

struct Case {
    std::string actual, expected;
    std::vector<std::string> said;  // pieces the failure message must hold
};

TEST(BytesEqualTest, AMismatchNamesTheOffsetTheSizesAndTheBytesAround) {
    // Only byte 42 changes, so the window starts at 42 - 16 = 26 and holds 14 'a's, the CRLF, two
    // high bytes and "tail".
    const std::string page = std::string(40, 'a') + "\r\n\xCD\xAC" + "tail";
    std::string changed = page;
    changed[42] = '\xCE';
    // Offset pieces end in a space so 4 cannot match inside 42; later cases part at the shorter
    // string's end and at offset 0.
    for (const Case& c : {Case{page,
                               changed,
                               {"differ at offset 42 ", "actual 48 bytes, expected 48",
                                "from offset 26: \"aaaaaaaaaaaaaa\\x0D\\x0A\\xCD\\xACtail\"",
                                "from offset 26: \"aaaaaaaaaaaaaa\\x0D\\x0A\\xCE\\xACtail\""}},
                          Case{"ab\\c",
                               "ab\\cd",
                               {"differ at offset 4 ", "actual 4 bytes, expected 5", "\"ab\\\\c\"",
                                "\"ab\\\\cd\""}},
                          Case{std::string("\0x", 2), "", {"differ at offset 0 ", "\"\\x00x\""}}}) {
        const testing::AssertionResult result = BytesEqual(c.actual, c.expected);
        ASSERT_FALSE(result);
        for (const std::string& piece : c.said) {
            EXPECT_NE(std::string(result.message()).find(piece), std::string::npos)
                << "no \"" << piece << "\" in:\n"
                << result.message();
        }
    }
    EXPECT_TRUE(BytesEqual(page, std::string(page)));
}

}  // namespace
}  // namespace phrasecount::testing_support
