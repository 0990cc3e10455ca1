#pragma once

// Windows only (platform/ and the window's controls, ui/win32/): the program's GBK bytes
// and the system's UTF-16, through code page 936 named explicitly, so that names and
// messages mean the same whatever code page the system's "ANSI" calls use (1252 on an
// English system would garble every Chinese path).
#ifdef _WIN32

#include <string>
#include <string_view>

namespace phrasecount::windows {

// Bytes that are not GBK become U+FFFD; an empty text stays empty.
std::wstring WideFromGbk(std::string_view gbk);

// Characters GBK lacks become '?'.
std::string GbkFromWide(std::wstring_view wide);

// UTF-8 (the records on a console, our own captions) for the wide calls; bytes that are not
// UTF-8 become U+FFFD.
std::wstring WideFromUtf8(std::string_view utf8);

// The system's description of an error code (GetLastError's), on one line, in GBK.
std::string SystemMessage(unsigned long code);

}  // namespace phrasecount::windows

#endif
