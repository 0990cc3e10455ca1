// GBK's byte rules and the batch's UTF-8, without a toolkit: the same on Windows.
#include "gbk/gbk.h"

#include <gtest/gtest.h>

#include <string>

#include "gbk/code_page.h"
#include "gbk/to_utf8.h"

namespace phrasecount {
namespace {

TEST(GbkBytes, LeadAndTrailBytesAreTheCodePagesRanges) {
    for (int byte = 0; byte < 0x100; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        EXPECT_EQ(IsGbkLeadByte(b), byte >= 0x81 && byte <= 0xFE) << byte;
        EXPECT_EQ(IsGbkTrailByte(b), byte >= 0x40 && byte <= 0xFE && byte != 0x7F) << byte;
    }
}

TEST(GbkBytes, APrefixEndsBetweenCharacters) {
    struct Case {
        std::string bytes;
        std::size_t max;
        std::string prefix;
    };
    for (const Case& c : {
             Case{"ab", 5, "ab"}, Case{"\xCD\xF8\xD2\xB3", 3, "\xCD\xF8"},  // not inside 页
             Case{"a\xCD\xF8", 2, "a"},                                     // nor inside 网
             Case{"\x81"
                  "0\x81"
                  "0",
                  3,
                  "\x81"
                  "0\x81"},                            // a lead byte before a digit
             Case{"\x80\xFF\xCD\xF8", 3, "\x80\xFF"},  // 0x80 and 0xFF stand alone
             Case{"\xB0\x7F\xB0", 2, "\xB0\x7F"},      // 0x7F is no trail byte
         }) {
        EXPECT_EQ(GbkPrefix(c.bytes, c.max), c.prefix) << c.bytes;
    }
}

TEST(GbkCodePage, PairsOutsideTheByteRangesHaveNoCharacter) {
    EXPECT_EQ(GbkPairCharacter(0x81, 0x40), u'\u4E02');  // the first pair: 丂
    EXPECT_EQ(GbkPairCharacter(0xCD, 0xF8), u'\u7F51');  // 网
    EXPECT_EQ(GbkPairCharacter(0x80, 0x40), u'\0');
    EXPECT_EQ(GbkPairCharacter(0xFF, 0x40), u'\0');
    EXPECT_EQ(GbkPairCharacter(0x81, 0x7F), u'\0');
    EXPECT_EQ(GbkPairCharacter(0x81, 0x39), u'\0');
    EXPECT_EQ(GbkPairCharacter(0x81, 0xFF), u'\0');
}

TEST(GbkToUtf8, EveryCharacterOfTheCodePageIsOneUtf8Character) {
    int characters = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            const std::string utf8 = GbkToUtf8(pair, GbkEscapes::Bytes);
            // Two-byte GBK characters are all beyond ASCII: two or three UTF-8 bytes, no
            // escape.
            ASSERT_GE(utf8.size(), 2u) << lead << ' ' << trail;
            ASSERT_NE(utf8[0], '\\') << lead << ' ' << trail;
            ++characters;
        }
    }
    EXPECT_EQ(characters, 126 * 190);
}

}  // namespace
}  // namespace phrasecount
