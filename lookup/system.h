#pragma once

#include <string>

// Everything the program asks of the operating system, with a Windows branch beside the
// POSIX one, so the rest of the code stays portable.
namespace phrasecount {

enum class FileFailure { None, Open, Read, TooLarge };

struct FileRead {
    std::string bytes;
    FileFailure failure = FileFailure::None;
    std::string reason;  // the system's own description of the failure
};

// The whole file as raw bytes, opened read-only and closed again whatever happens. Other
// programs may read it meanwhile; while one holds it open for writing, the open fails.
FileRead ReadSharedFile(const std::string& path);

// The path joined to the working directory unless it is absolute already.
std::string FullPath(const std::string& path);

void SleepMilliseconds(int milliseconds);

// The full path of the running program's file; empty when the system cannot say.
std::string ProgramFile();

}  // namespace phrasecount
