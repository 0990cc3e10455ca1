#include "to_utf8.h"

#include "code_page.h"
#include "gbk.h"
#include "text/hex.h"

namespace phrasecount {

namespace {

void AppendUtf8(std::string& out, char16_t unit) {
    if (unit < 0x80) {
        out += static_cast<char>(unit);
    } else if (unit < 0x800) {
        out += static_cast<char>(0xC0 | (unit >> 6));
        out += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (unit >> 12));
        out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (unit & 0x3F));
    }
}

void AppendAscii(std::string& out, char c, GbkEscapes escapes) {
    if (c == '\\' && escapes != GbkEscapes::ForPeople) {
        out += "\\\\";
        return;
    }
    if (escapes == GbkEscapes::BytesAndBreaks) {
        if (c == '\t') return void(out += "\\t");
        if (c == '\r') return void(out += "\\r");
        if (c == '\n') return void(out += "\\n");
    }
    // A page's ESC or BEL would reach the terminal that shows the file.
    const bool control = static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    const bool kept =
        (escapes == GbkEscapes::BytesAndControls || escapes == GbkEscapes::ForPeople) &&
        (c == '\t' || c == '\r' || c == '\n');
    if (escapes != GbkEscapes::Bytes && control && !kept)
        return AppendEscapedByte(out, static_cast<unsigned char>(c));
    out += c;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk, GbkEscapes escapes) {
    std::string out;
    out.reserve(gbk.size() + gbk.size() / 2);
    for (std::size_t i = 0; i < gbk.size();) {
        const auto byte = static_cast<unsigned char>(gbk[i]);
        if (byte < 0x80) {
            AppendAscii(out, gbk[i], escapes);
            ++i;
            continue;
        }
        const char16_t character =
            IsGbkPairAt(gbk, i) ? GbkPairCharacter(byte, static_cast<unsigned char>(gbk[i + 1]))
                                : u'\0';
        if (character == u'\0') {
            AppendEscapedByte(out, byte);
            ++i;
            continue;
        }
        AppendUtf8(out, character);
        i += 2;
    }
    return out;
}

}  // namespace phrasecount
