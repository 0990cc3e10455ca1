#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"

namespace phrasecount::batch {

// Why a phrase list cannot be looked up as a whole, if it cannot. The window ends its list at
// the first NUL byte; a command that reports on the whole list must not stop there
// silently. `source` names the list as messages do: file "<full path>", standard input.
// A list that starts with a UTF-16 or UTF-32 byte-order mark is named as such, with how
// to convert it; otherwise the message gives the NUL's byte and line.
Result<void> NulByteRefusal(std::string_view text, const std::string& source);

}  // namespace phrasecount::batch
