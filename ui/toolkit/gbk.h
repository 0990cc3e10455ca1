#pragma once

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

namespace phrasecount::toolkit {

// The controls keep GBK bytes; these two are the only places where text changes form, and
// only for the screen and for what the user typed. Bytes that are not GBK come out as
// U+FFFD, so they stay visible, and decoding never swallows a CR or LF after a bad byte.
QString DecodeGbk(std::string_view bytes);

// A byte that starts a two-byte character when a valid trail byte follows. Any other byte
// ends whatever character it belongs to, so a text cut just after it decodes in two parts to
// exactly what it decodes to whole.
constexpr bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// What the user typed, back to GBK. Characters GBK cannot hold become '?'.
std::string EncodeGbk(QStringView text);

}  // namespace phrasecount::toolkit
