#include "terminal_text.h"

#include <algorithm>
#include <cctype>

#include "gbk/to_utf8.h"
#include "text/hex.h"

namespace phrasecount::batch {
namespace {

enum class Charset { Utf8, Gbk, Ascii };

Charset CharsetOf(std::string_view codeset) {
    std::string name;
    for (const char c : codeset)
        if (c != '-' && c != '_')
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name == "UTF8") return Charset::Utf8;
    if (name == "GBK" || name == "GB2312" || name == "GB18030" || name == "CP936" ||
        name == "EUCCN")
        return Charset::Gbk;
    return Charset::Ascii;
}

bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// A stretch without control bytes. No trail byte is a control byte, so a stretch never
// splits a character.
void AppendText(std::string& out, std::string_view text, Charset charset) {
    switch (charset) {
        case Charset::Utf8:
            out += GbkToUtf8(text, GbkEscapes::Bytes);
            return;
        case Charset::Gbk:
            for (const char c : text) {
                if (c == '\\') out += '\\';
                out += c;
            }
            return;
        case Charset::Ascii:
            for (const char c : text) {
                const auto byte = static_cast<unsigned char>(c);
                if (byte >= 0x80)
                    AppendEscapedByte(out, byte);
                else if (c == '\\')
                    out += "\\\\";
                else
                    out += c;
            }
            return;
    }
}

}  // namespace

std::string TerminalText(std::string_view gbk, std::string_view codeset) {
    const Charset charset = CharsetOf(codeset);
    std::string out;
    out.reserve(gbk.size() + gbk.size() / 2);
    std::size_t i = 0;
    while (i < gbk.size()) {
        const auto control =
            std::find_if(gbk.begin() + static_cast<std::ptrdiff_t>(i), gbk.end(),
                         [](char c) { return IsControl(static_cast<unsigned char>(c)); });
        const auto end = static_cast<std::size_t>(control - gbk.begin());
        AppendText(out, gbk.substr(i, end - i), charset);
        if (end == gbk.size()) break;
        if (gbk[end] == '\n') {
            out += '\n';
        } else if (gbk[end] == '\r' && end + 1 < gbk.size() && gbk[end + 1] == '\n') {
            out += '\n';
            i = end + 2;
            continue;
        } else {
            AppendEscapedByte(out, static_cast<unsigned char>(gbk[end]));
        }
        i = end + 1;
    }
    return out;
}

}  // namespace phrasecount::batch
