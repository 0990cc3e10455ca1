#pragma once

#include <string>

namespace phrasecount {

// A byte is written as two upper-case hex digits, as in "%CD" or "\x0D".
inline constexpr char kHexDigits[] = "0123456789ABCDEF";

inline void AppendHex(std::string& out, unsigned char byte) {
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

}  // namespace phrasecount
