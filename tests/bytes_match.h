#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace phrasecount::testing_support {

// Printable ASCII as it is, a backslash doubled, every other byte as \xHH.
inline std::string EscapedBytes(std::string_view bytes) {
    std::string out;
    for (const unsigned char c : bytes) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

// EXPECT_TRUE(BytesEqual(actual, expected)): on a mismatch, where the two byte strings part
// (the offset of the first differing byte), both sizes, and the bytes around that offset
// escaped, rather than two pages of text or bytes a terminal cannot show.
inline testing::AssertionResult BytesEqual(std::string_view actual, std::string_view expected) {
    if (actual == expected) return testing::AssertionSuccess();
    constexpr std::size_t kAround = 16;
    const auto parted =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first;
    const auto at = static_cast<std::size_t>(parted - actual.begin());
    const std::size_t from = at > kAround ? at - kAround : 0;
    const auto around = [from](std::string_view bytes) {
        return EscapedBytes(bytes.substr(from, 2 * kAround));
    };
    return testing::AssertionFailure()
           << "the byte strings differ at offset " << at << " (actual " << actual.size()
           << " bytes, expected " << expected.size() << ")\n"
           << "  actual   from offset " << from << ": \"" << around(actual) << "\"\n"
           << "  expected from offset " << from << ": \"" << around(expected) << "\"";
}

}  // namespace phrasecount::testing_support
