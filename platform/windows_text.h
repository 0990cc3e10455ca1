#pragma once

// Windows only (platform/ and the window's controls, ui/win32/): the program's GBK bytes
// and the system's UTF-16, through code page 936 named explicitly, so that names and
// messages mean the same whatever code page the system's "ANSI" calls use (1252 on an
// English system would garble every Chinese path).
#ifdef _WIN32

#include <string>
#include <string_view>

namespace phrasecount::windows {

// Bytes that are not GBK become U+FFFD; an empty text stays empty. A name kept by
// NameFromWide comes back exactly, the characters GBK lacks included.
std::wstring WideFromGbk(std::string_view gbk);

// Characters GBK lacks become '?'.
std::string GbkFromWide(std::wstring_view wide);

// UTF-8 (the records on a console, our own captions) for the wide calls; bytes that are not
// UTF-8 become U+FFFD.
std::wstring WideFromUtf8(std::string_view utf8);

// A name of the system's (a path, a folder from the environment, an argument, a dialog's
// answer) as the program keeps it, beside its other text: GBK, so that Chinese names open
// and show alike whatever the system's code page. A character GBK lacks (the o of Björn,
// ø, ß, ...) is kept exactly all the same, so that such a name opens too: each of its
// UTF-16 units as the byte 0xFF (which begins no GBK character, nor ever comes out of a
// conversion here) and the unit's four hex digits.
std::string NameFromWide(std::wstring_view wide);

// The system's description of an error code (GetLastError's), on one line, in GBK.
std::string SystemMessage(unsigned long code);

}  // namespace phrasecount::windows

#endif
