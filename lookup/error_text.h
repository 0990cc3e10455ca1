#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

namespace phrasecount {

// The message as the error box words it: a full stop is added unless the message is empty
// or already ends in a byte of 0x2E ('.') or below (a blank, a control character, '!', ...).
// Whatever else reports these errors (the batch command on standard error) words them so too.
std::string ErrorBoxText(std::string_view message);

// The message as a notice words it: as the error box does, its first letter a capital.
std::string NoticeText(std::string_view message);

// The message of what a handler let escape, for the error box: its what(), or "Unknown
// exception" for anything that is not a std::exception.
std::string ExceptionMessage(std::exception_ptr error);

// A message on standard error: the program's name first, as grep and curl word theirs, then
// the message as the error box words it, and a line break.
std::string ProgramMessage(std::string_view program, std::string_view message);

// A text as a message quotes it: whole when short, else its first `shown` bytes and its
// length, so that a message about a huge phrase stays a line.
std::string QuotedCut(std::string_view text, std::size_t shown = 200);

}  // namespace phrasecount
