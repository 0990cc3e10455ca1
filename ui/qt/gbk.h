#pragma once

#include <QString>
#include <QStringView>
#include <cstddef>
#include <string>
#include <string_view>

namespace phrasecount::toolkit {

// The controls keep GBK bytes; these two are the only places where text changes form, and
// only for the screen and for what the user typed. They draw with Qt's decoder (ICU's),
// which gbk/code_page_table.cpp is made from; the byte rules are gbk/gbk.h's. Bytes that are not
// GBK come out as U+FFFD, so they stay visible, and decoding never swallows a CR or LF after a bad
// byte.
QString DecodeGbk(std::string_view bytes);

// A list row or the phrase box shows no more than this of a phrase: a few hundred
// characters, far wider than either control, so that a phrase of megabytes costs them no
// more to lay out and draw than a phrase of a line.
inline constexpr std::size_t kMaxShownBytes = 512;

// The text as a control shows it: decoded whole when it is short, otherwise its first
// characters (kMaxShownBytes at most) and an ellipsis that says the rest was left out.
QString DisplayGbk(std::string_view bytes);

// What the user typed, back to GBK. Characters GBK cannot hold become '?'.
std::string EncodeGbk(QStringView text);

}  // namespace phrasecount::toolkit
