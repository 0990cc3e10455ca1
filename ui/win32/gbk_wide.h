#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/windows_text.h"

namespace phrasecount::toolkit {

// GBK bytes and what the controls draw (UTF-16), converted with code page 936 named
// explicitly, so that GBK shows right whatever the system's ANSI code page is.
//
// Every character of the bytes becomes exactly one UTF-16 unit: a byte below 0x80, a lead
// byte with its trail byte, or a byte that begins no character (a lead byte without a
// trail byte becomes U+FFFD and the byte after it is read on its own, so a CR or LF after
// it stays a line break). So the n-th unit of a control's text is the n-th character of
// the bytes, and a selection in the control names exact bytes.
std::wstring WideFromGbk(std::string_view bytes);

// The byte offset where the `units`-th character of the bytes starts (the size when the
// bytes hold fewer).
std::size_t GbkOffsetOfUnit(std::string_view bytes, std::size_t units);

// How many characters (UTF-16 units of WideFromGbk) the bytes hold.
std::size_t GbkUnitCount(std::string_view bytes);

// What the user typed, back to GBK; characters GBK cannot hold become '?'.
using windows::GbkFromWide;

// Text of our own (captions, names) in UTF-8, for the wide calls.
using windows::WideFromUtf8;

// A list row or the phrase box shows no more than this of a phrase: far wider than either
// control, so that a phrase of megabytes costs no more to draw than a phrase of a line.
inline constexpr std::size_t kMaxShownBytes = 512;

// The text as a control shows it: decoded whole when it is short, otherwise its first
// characters (kMaxShownBytes at most) and an ellipsis.
std::wstring DisplayWide(std::string_view bytes);

}  // namespace phrasecount::toolkit
