// GBK's byte rules and the batch's UTF-8, without a toolkit: the same on Windows.
#include "gbk/gbk.h"

#include <gtest/gtest.h>

#include <string>

#include "gbk/code_page.h"
#include "gbk/from_utf8.h"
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

// UTF-8 made GBK gives back the bytes of every character: the pair itself, or the first pair
// of the code page that gives the same character.
TEST(Utf8ToGbk, EveryCharacterOfTheCodePageComesBackToItsBytes) {
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            const char16_t character = GbkPairCharacter(static_cast<unsigned char>(lead),
                                                        static_cast<unsigned char>(trail));
            const Result<std::string, Utf8ToGbkStop> back =
                Utf8ToGbk("a" + GbkToUtf8(pair, GbkEscapes::Bytes) + "\r\n");
            ASSERT_TRUE(back) << lead << ' ' << trail;
            ASSERT_EQ(back->size(), 5u);
            EXPECT_EQ(GbkPairCharacter(static_cast<unsigned char>((*back)[1]),
                                       static_cast<unsigned char>((*back)[2])),
                      character);
            EXPECT_EQ(back->front(), 'a');
            EXPECT_EQ(back->substr(3), "\r\n");
        }
    }
}

TEST(Utf8ToGbk, StopsAtWhatIsNotUtf8OrNotInTheCodePage) {
    struct Case {
        std::string utf8;
        std::size_t offset;
        char32_t character;
    } cases[] = {
        {"ab\xF0\x9F\x98\x80", 2, 0x1F600},  // beyond the BMP
        {"\xE2\x82\xAC\xD7\x90", 3, 0x5D0},  // the euro sign (0x80) is there, Hebrew is not
        {"a\xC0\x80", 1, 0},                 // an overlong NUL
        {"a\xED\xA0\x80", 1, 0},             // a surrogate
        {"\xE4\xB8", 0, 0},                  // cut short
        {"\xCD\xAC\xB3\xF0", 0, 0x36C},      // GBK 同仇 read as UTF-8: U+036C first
        {"a\xB3\xF0", 1, 0},                 // a lone continuation byte
    };
    for (const Case& c : cases) {
        const Result<std::string, Utf8ToGbkStop> gbk = Utf8ToGbk(c.utf8);
        ASSERT_FALSE(gbk) << c.utf8;
        EXPECT_EQ(gbk.error().offset, c.offset) << c.utf8;
        EXPECT_EQ(gbk.error().character, c.character) << c.utf8;
    }
}

TEST(Utf8ToGbk, ATextIsTakenForUtf8OrGbkByItsBytes) {
    struct Case {
        std::string bytes;
        bool utf8_beyond_ascii;
        bool gbk_text;
    } cases[] = {
        {"plain", false, true},
        {"\xCD\xAC\xB3\xF0\xB5\xD0\xE2\xE9", false, true},  // 同仇敌忾 in GBK
        {"\xE4\xB8\xAD", true, false},                      // 中 in UTF-8: odd bytes
        {"\xE5\x90\x8C\xE4\xBB\x87", true, true},           // 同仇 in UTF-8: GBK pairs too
        {"\xFF\x80", false, false},                         // neither
        {"\xAA\xA1", false, false},                         // GBK's user-defined area
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsUtf8BeyondAscii(c.bytes), c.utf8_beyond_ascii) << c.bytes;
        EXPECT_EQ(IsGbkText(c.bytes), c.gbk_text) << c.bytes;
    }
}

}  // namespace
}  // namespace phrasecount
