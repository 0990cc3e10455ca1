#pragma once

#include <string>
#include <string_view>

#include "options.h"
#include "platform/result.h"

namespace phrasecount::batch {

// Why a phrase list cannot be looked up as a whole, if it cannot. The window ends its list at
// the first NUL byte; a command that reports on the whole list must not stop there
// silently. `source` names the list as messages do: file "<full path>", standard input.
// A list that starts with a UTF-16 or UTF-32 byte-order mark is named as such, with how
// to convert it; otherwise the message gives the NUL's byte and line.
Result<void> NulByteRefusal(std::string_view text, const std::string& source);

// The list's text as the GBK bytes the run looks up. A GBK list stays as it is, unless it
// is plainly UTF-8 (it starts with UTF-8's byte-order mark, or reads as UTF-8 text and not
// as GBK text): that is refused, naming --encoding. A UTF-8 list loses its byte-order mark
// and is converted; a byte that is not UTF-8 or a character GBK lacks is refused with its
// line. `source` as for NulByteRefusal.
Result<std::string> ListAsGbk(std::string text, ListEncoding encoding, const std::string& source);

}  // namespace phrasecount::batch
