#pragma once

#include <string>

// What the batch command asks of the terminals it writes to.
namespace phrasecount {

bool IsTerminal(int descriptor);

// Whether both descriptors are one and the same terminal (standard error and a record file
// named /dev/tty, say).
bool SameTerminal(int first, int second);

// The terminal's width in columns; 0 when the descriptor is no terminal or does not say.
int TerminalColumns(int descriptor);

// The character set of the user's locale as the C library names it ("UTF-8", "GBK", ...).
std::string LocaleCodeset();

// Notes each change of the terminal's size (SIGWINCH) while it lives; the handler before
// it comes back after.
class ResizeNotice {
  public:
    ResizeNotice();
    ~ResizeNotice();
    ResizeNotice(const ResizeNotice&) = delete;
    ResizeNotice& operator=(const ResizeNotice&) = delete;

    // Whether the size changed since the last call.
    static bool Take();
};

}  // namespace phrasecount
