#pragma once

#include <string>
#include <string_view>

namespace phrasecount::batch {

// GBK text as a terminal of the locale's character set shows it: UTF-8 for a UTF-8 locale,
// the bytes as they are for a GBK one (GBK, GB2312, GB18030), and ASCII with every other
// byte \xNN for any other. A CR LF or a lone LF ends a row; every other control byte (a
// lone CR, ESC, BEL, tab, DEL) is written \xNN, so that nothing in a page moves the cursor,
// changes colours or rings the bell. Bytes that are not GBK text are \xNN and a backslash
// \\, as in the record formats.
std::string TerminalText(std::string_view gbk, std::string_view codeset);

}  // namespace phrasecount::batch
