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

// What the user typed, back to GBK. Characters GBK cannot hold become '?'.
std::string EncodeGbk(QStringView text);

}  // namespace phrasecount::toolkit
