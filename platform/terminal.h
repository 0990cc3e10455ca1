#pragma once

#include <string>
#include <string_view>

#include "result.h"

// The standard streams of a program without a window, and the terminal (a console on
// Windows) they may be, given as descriptors (0, 1 and 2: standard input, output and error).
namespace phrasecount {

// Whether the descriptor is a terminal; on Windows a console, not the NUL device or a
// serial port, which the C library calls terminals too.
bool IsTerminal(int descriptor);

// Whether both descriptors are one and the same terminal (standard error and a record file
// named /dev/tty, say).
bool SameTerminal(int first, int second);

// The terminal's width in columns; 0 when the descriptor is no terminal or does not say.
int TerminalColumns(int descriptor);

// Blanks the rest of the cursor's row without moving the cursor, on a Windows console:
// what "ESC [ K" does on a terminal, which a console takes as more text when the row is
// nearly full (it then scrolls). False, and nothing done, for anything else.
bool EraseRestOfConsoleRow(int descriptor);

// The character set of the user's locale as the C library names it ("UTF-8", "GBK", ...).
// On Windows "GBK": WriteAll gives a console characters, whatever its code page.
std::string LocaleCodeset();

// Notes each change of the terminal's size (SIGWINCH) while it lives; the handler before
// it comes back after. A Windows console's size is read at each draw: no notice comes.
class ResizeNotice {
  public:
    ResizeNotice();
    ~ResizeNotice();
    ResizeNotice(const ResizeNotice&) = delete;
    ResizeNotice& operator=(const ResizeNotice&) = delete;

    // Whether the size changed since the last call.
    static bool Take();
};

// What a text is written in. A Windows console takes characters rather than bytes, so
// there the text is decoded from its own encoding, whatever code page the console is set
// to; a terminal elsewhere, a file or a pipe gets the bytes as they are.
enum class TextCode { Gbk, Utf8 };

// Every byte of `bytes`, going on after interrupted and partial writes; the system's reason
// when they could not all go.
Result<void> WriteAll(int descriptor, std::string_view bytes, TextCode code = TextCode::Gbk);

}  // namespace phrasecount
