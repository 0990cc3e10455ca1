#include "from_utf8.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "code_page.h"
#include "gbk.h"

namespace phrasecount {
namespace {

// The one single byte past ASCII that the code page gives a character: the euro sign, as
// Windows' code page 936 and the window's drawing have it.
constexpr unsigned char kEuroByte = 0x80;
constexpr char32_t kEuro = 0x20AC;

// The characters the code page's user-defined areas map to.
constexpr bool IsPrivateUse(char32_t c) { return c >= 0xE000 && c <= 0xF8FF; }

// One character of UTF-8 at `at`, and its length; none when the bytes there are not one.
struct Decoded {
    char32_t character = 0;
    std::size_t length = 0;
};
std::optional<Decoded> DecodeAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char first = byte(0);
    if (first < 0x80) return Decoded{first, 1};
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;  // below it the form is overlong
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2, c = first & 0x1F, least = 0x80;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3, c = first & 0x0F, least = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4, c = first & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    if (at + length > text.size()) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    return Decoded{c, length};
}

// The code page the other way: a character's two bytes (lead << 8 | trail), 0 for none.
// Where two pairs give one character, the first in byte order is taken.
const std::array<std::uint16_t, 0x10000>& PairsOfCharacters() {
    static const std::unique_ptr<std::array<std::uint16_t, 0x10000>> pairs = [] {
        auto table = std::make_unique<std::array<std::uint16_t, 0x10000>>();
        table->fill(0);
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                const char16_t c = GbkPairCharacter(static_cast<unsigned char>(lead),
                                                    static_cast<unsigned char>(trail));
                if (c >= 0x80 && (*table)[c] == 0)
                    (*table)[c] = static_cast<std::uint16_t>(lead << 8 | trail);
            }
        }
        return table;
    }();
    return *pairs;
}

}  // namespace

Result<std::string, Utf8ToGbkStop> Utf8ToGbk(std::string_view utf8) {
    std::string gbk;
    gbk.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const std::optional<Decoded> decoded = DecodeAt(utf8, at);
        if (!decoded) return Fail(Utf8ToGbkStop{at, 0});
        const char32_t c = decoded->character;
        if (c < 0x80) {
            gbk += static_cast<char>(c);
        } else if (c == kEuro) {
            gbk += static_cast<char>(kEuroByte);
        } else {
            const std::uint16_t pair = c <= 0xFFFF ? PairsOfCharacters()[c] : 0;
            if (pair == 0) return Fail(Utf8ToGbkStop{at, c});
            gbk += static_cast<char>(pair >> 8);
            gbk += static_cast<char>(pair & 0xFF);
        }
        at += decoded->length;
    }
    return gbk;
}

bool IsUtf8BeyondAscii(std::string_view bytes) {
    bool beyond = false;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::optional<Decoded> decoded = DecodeAt(bytes, at);
        if (!decoded) return false;
        beyond = beyond || decoded->length > 1;
        at += decoded->length;
    }
    return beyond;
}

bool IsGbkText(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte < 0x80 || byte == kEuroByte) {
            ++at;
            continue;
        }
        if (!IsGbkPairAt(bytes, at)) return false;
        const char16_t c = GbkPairCharacter(byte, static_cast<unsigned char>(bytes[at + 1]));
        if (c == 0 || IsPrivateUse(c)) return false;
        at += 2;
    }
    return true;
}

}  // namespace phrasecount
