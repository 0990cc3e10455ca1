#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/result.h"

// Phrase lists written in UTF-8, for a program that works in GBK bytes.
namespace phrasecount {

// Where a text stops being convertible: the byte offset of the character, and the
// character (0 when the bytes there are not UTF-8 at all).
struct Utf8ToGbkStop {
    std::size_t offset = 0;
    char32_t character = 0;
};

// UTF-8 text as the GBK bytes of the same characters, or where the first character is that
// is not UTF-8 or that the code page lacks. ASCII stays as it is.
Result<std::string, Utf8ToGbkStop> Utf8ToGbk(std::string_view utf8);

// Whether the bytes are UTF-8 text (strictly: no overlong forms, no surrogates) that holds
// more than ASCII.
bool IsUtf8BeyondAscii(std::string_view bytes);

// Whether every byte past ASCII is part of a character the code page assigns, outside its
// user-defined areas: what a list written in GBK is.
bool IsGbkText(std::string_view bytes);

}  // namespace phrasecount
