#pragma once

#include <string>
#include <vector>

// What a program learns from the system at its start, and asks of it for its whole life.
namespace phrasecount {

// The program's arguments after its own name, in GBK. On Windows they are read from the
// wide command line, so a name reaches the program as it was typed whatever the system's
// code page (main's argv holds them in that code page, with '?' for what it lacks); a
// character GBK lacks becomes '?'. Elsewhere they are argv's bytes.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Keeps freed memory for the next allocation of the same size instead of giving it back
// to the system at once: for a program that allocates and frees a few buffers the size of
// a page for each phrase.
void KeepFreedMemory();

}  // namespace phrasecount
