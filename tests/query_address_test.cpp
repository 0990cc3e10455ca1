#include "lookup/query_address.h"

#include <gtest/gtest.h>

#include <string>

namespace phrasecount {
namespace {

struct EncodeCase {
    std::string phrase;
    std::string encoded;
};

class EncodePhraseTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodePhraseTest, EscapesEveryByteWithUpperCaseHex) {
    EXPECT_EQ(EncodePhrase(GetParam().phrase), GetParam().encoded);
}

INSTANTIATE_TEST_SUITE_P(
    Phrases, EncodePhraseTest,
    testing::Values(EncodeCase{"", ""},
                    EncodeCase{"\xCD\xAC\xB3\xF0\xB5\xD0\xE2\xE9", "%CD%AC%B3%F0%B5%D0%E2%E9"},
                    EncodeCase{"ab", "%61%62"}, EncodeCase{"a b", "%61%20%62"},
                    EncodeCase{"\t", "%09"}, EncodeCase{std::string(1, '\0'), "%00"},
                    EncodeCase{"%+&=", "%25%2B%26%3D"}, EncodeCase{"\xFF\x80", "%FF%80"}));

TEST(QueryAddressTest, OnlyTheTextAfterWdDiffersBetweenPhrases) {
    const std::string prefix = "http://www.example.com/s?bs=%22%CD%B7%B3%EF%B5%CD%BF%AA%22&f=8&wd=";
    EXPECT_EQ(QueryPrefix("www.example.com"), prefix);
    EXPECT_EQ(QueryAddress("www.example.com", ""), prefix);
    EXPECT_EQ(QueryAddress("www.example.com", "ab"), prefix + "%61%62");
    EXPECT_EQ(QueryAddress("127.0.0.1:8080", "a"),
              "http://127.0.0.1:8080/s?bs=%22%CD%B7%B3%EF%B5%CD%BF%AA%22&f=8&wd=%61");
}

}  // namespace
}  // namespace phrasecount
