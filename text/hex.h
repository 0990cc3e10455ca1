#pragma once

#include <string>

namespace phrasecount {

// A byte is written as two upper-case hex digits, as in "%CD" or "\x0D".
inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// Writes the byte's two digits at `out`; returns where they end.
inline char* WriteHex(char* out, unsigned char byte) {
    *out++ = kHexDigits[byte >> 4];
    *out++ = kHexDigits[byte & 0x0F];
    return out;
}

inline void AppendHex(std::string& out, unsigned char byte) {
    char digits[2];
    out.append(digits, WriteHex(digits, byte));
}

// A byte as the escapes of our texts write it: \xNN, upper-case hex.
inline void AppendEscapedByte(std::string& out, unsigned char byte) {
    out += "\\x";
    AppendHex(out, byte);
}

}  // namespace phrasecount
