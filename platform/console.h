#pragma once

#include <string_view>

#include "system.h"

// The standard streams of a program without a window, and the console or terminal they
// may be, given as descriptors (0, 1 and 2: standard input, output and error).
namespace phrasecount {

// What a text is written in. A Windows console takes characters rather than bytes, so
// there the text is decoded from its own encoding, whatever code page the console is set
// to; a terminal elsewhere, a file or a pipe gets the bytes as they are.
enum class TextCode { Gbk, Utf8 };

// Whether the descriptor is a terminal (a console on Windows).
bool IsConsole(int descriptor);

// How many columns the terminal or console the descriptor writes to shows; 0 when it is
// none or cannot say.
int ConsoleColumns(int descriptor);

// Every byte of `bytes`, going on after interrupted and partial writes. Nothing when it
// worked, else the system's reason.
SystemFailure WriteAll(int descriptor, std::string_view bytes, TextCode code = TextCode::Gbk);

}  // namespace phrasecount
