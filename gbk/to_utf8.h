#pragma once

#include <string>
#include <string_view>

namespace phrasecount {

enum class GbkEscapes {
    Bytes,  // a backslash and every byte that is not GBK text
    // Those, and every control byte (C0 and DEL), so that a text stays one field of a row
    // and a terminal showing the file takes none of it as a command.
    BytesAndBreaks,
    // Those of Bytes, and every control byte but a tab, CR and LF, which a quoted field holds
    // as they are.
    BytesAndControls,
    // For what a person reads (a spreadsheet's cells): the bytes and controls of
    // BytesAndControls, but a backslash stays a backslash, so a phrase reads as written.
    ForPeople,
};

// GBK bytes as UTF-8, for files that other programs read. Nothing is lost but with ForPeople
// (which keeps a backslash as it is): a byte that is not part of a GBK character is written
// \xNN (upper-case hex), a backslash \\, and with BytesAndBreaks a tab, CR and LF \t, \r and
// \n, and any other control byte \xNN (with BytesAndControls and ForPeople, any control byte
// but those three). A pair the code page does not assign is no character: its lead byte is
// escaped, and its trail byte looked at again on its own, as where the window draws it.
std::string GbkToUtf8(std::string_view gbk, GbkEscapes escapes);

}  // namespace phrasecount
