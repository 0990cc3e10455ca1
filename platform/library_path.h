#pragma once

#include <string>

#include "result.h"

namespace phrasecount {

// A library that opens files by a narrow name (libxlsxwriter) hands it to the C runtime,
// which on Windows reads it in the system's ANSI code page, not in the program's GBK. The
// name of a new file `name` (plain ASCII) in `folder` as such a library must be given it:
// the folder as the system's code page spells it, or, where that code page lacks one of
// its characters, by its short (8.3) name. POSIX: the path as it is.
Result<std::string> NarrowPathForLibrary(const std::string& folder, const std::string& name);

}  // namespace phrasecount
