#pragma once

#include <string>

namespace phrasecount {

// Appends a byte as two upper-case hex digits, as in "%CD" or "\x0D".
inline void AppendHex(std::string& out, unsigned char byte) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
}

}  // namespace phrasecount
