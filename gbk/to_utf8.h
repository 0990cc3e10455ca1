#pragma once

#include <string>
#include <string_view>

namespace phrasecount {

enum class GbkEscapes {
    Bytes,           // a backslash and every byte that is not GBK text
    BytesAndBreaks,  // those, and tab, CR and LF, so that a text stays one field of a row
};

// GBK bytes as UTF-8, for files that other programs read. Nothing is lost: a byte that is
// not part of a GBK character is written \xNN (upper-case hex), a backslash \\, and with
// BytesAndBreaks a tab, CR and LF \t, \r and \n. A pair the code page does not assign is
// no character: its lead byte is escaped, and its trail byte looked at again on its own,
// as where the window draws it.
std::string GbkToUtf8(std::string_view gbk, GbkEscapes escapes);

}  // namespace phrasecount
