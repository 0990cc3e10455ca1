#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace phrasecount {

// The message as the error box words it: a full stop is added unless the message is empty
// or already ends in a byte of 0x2E ('.') or below (a blank, a control character, '!', ...).
// Whatever else reports these errors (the batch command on standard error) words them so too.
std::string ErrorBoxText(std::string_view message);

// The message of what a handler let escape, for the error box: its what(), or "Unknown
// exception" for anything that is not a std::exception.
std::string ExceptionMessage(std::exception_ptr error);

}  // namespace phrasecount
