#include "gbk_text.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

namespace phrasecount::batch {
namespace {

constexpr bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
constexpr bool IsTrailByte(unsigned char byte) {
    return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

void AppendEscapedByte(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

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

void AppendAscii(std::string& out, char c, Escapes escapes) {
    if (c == '\\') {
        out += "\\\\";
        return;
    }
    if (escapes == Escapes::BytesAndBreaks) {
        if (c == '\t') return void(out += "\\t");
        if (c == '\r') return void(out += "\\r");
        if (c == '\n') return void(out += "\\n");
        // A page's ESC or BEL would reach the terminal that shows the file.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return AppendEscapedByte(out, static_cast<unsigned char>(c));
    }
    if (escapes == Escapes::BytesAndControls && c != '\t' && c != '\r' && c != '\n' &&
        (static_cast<unsigned char>(c) < 0x20 || c == 0x7F))
        return AppendEscapedByte(out, static_cast<unsigned char>(c));
    out += c;
}

// Qt reaches ICU's GBK converter by name, as the window's drawing does. ICU also decodes
// 0x80 (euro) and 0xFF, which are not GBK text, so the byte structure is checked here and
// only whole two-byte characters reach the converter.
class PairDecoder {
  public:
    // The character of each pair in `pairs` (an even number of bytes, each pair a lead and a
    // trail byte), or U+FFFD for a pair the code page does not assign.
    QString Decode(std::string_view pairs) {
        QString text = Run(pairs);
        if (text.size() == static_cast<qsizetype>(pairs.size() / 2)) return text;
        // Some pair decoded to more or fewer than one character: one at a time, then.
        text.clear();
        for (std::size_t i = 0; i < pairs.size(); i += 2) {
            const QString one = Run(pairs.substr(i, 2));
            text += one.size() == 1 && !one.front().isSurrogate() ? one.front() : QChar(0xFFFD);
        }
        return text;
    }

  private:
    QString Run(std::string_view bytes) {
        decoder_.resetState();
        return decoder_.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    QStringDecoder decoder_{"GBK"};
};

}  // namespace

std::string GbkToUtf8(std::string_view gbk, Escapes escapes) {
    static thread_local PairDecoder decoder;
    std::string out;
    out.reserve(gbk.size() + gbk.size() / 2);
    std::size_t i = 0;
    while (i < gbk.size()) {
        const auto byte = static_cast<unsigned char>(gbk[i]);
        if (byte < 0x80) {
            AppendAscii(out, gbk[i], escapes);
            ++i;
            continue;
        }
        // The longest run of well-formed pairs from here, decoded at once.
        std::size_t end = i;
        while (end + 1 < gbk.size() && IsLeadByte(static_cast<unsigned char>(gbk[end])) &&
               IsTrailByte(static_cast<unsigned char>(gbk[end + 1])))
            end += 2;
        if (end == i) {
            AppendEscapedByte(out, byte);
            ++i;
            continue;
        }
        const QString text = decoder.Decode(gbk.substr(i, end - i));
        for (qsizetype k = 0; k < text.size(); ++k) {
            const char16_t unit = text[k].unicode();
            if (unit == 0xFFFD || QChar::isSurrogate(unit)) {
                // A pair the code page does not assign: its lead byte is not text, and its
                // trail byte is looked at again on its own, as where the window draws it.
                AppendEscapedByte(out, static_cast<unsigned char>(gbk[i]));
                i += 1;
                break;
            }
            AppendUtf8(out, unit);
            i += 2;
        }
    }
    return out;
}

}  // namespace phrasecount::batch
