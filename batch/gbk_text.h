#pragma once

#include <string>
#include <string_view>

namespace phrasecount::batch {

enum class Escapes {
    Bytes,           // a backslash and every byte that is not GBK text
    BytesAndBreaks,  // those, and tab, CR and LF, so that a text stays one field of a row
};

// GBK bytes as UTF-8, for files that other programs read. Nothing is lost: a byte that is
// not part of a GBK character is written \xNN (upper-case hex), a backslash \\, and with
// BytesAndBreaks a tab, CR and LF \t, \r and \n.
std::string GbkToUtf8(std::string_view gbk, Escapes escapes);

}  // namespace phrasecount::batch
