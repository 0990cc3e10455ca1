#pragma once

#include <cstddef>
#include <string>

// Everything the program asks of the operating system, with a Windows branch beside the
// POSIX one, so the rest of the code stays portable.
namespace phrasecount {

// TooLarge: memory ran out; OverLimit: the file holds more than the caller's limit.
enum class FileFailure { None, Open, Read, TooLarge, OverLimit };

struct FileRead {
    std::string bytes;
    FileFailure failure = FileFailure::None;
    std::string reason;  // the system's own description of the failure
};

// The whole file as raw bytes, opened read-only and closed again whatever happens. Other
// programs may read it meanwhile; while one holds it open for writing, the open fails.
// A file of more than `limit` bytes is refused, whether its size says so or only its
// reading does (files of /proc say 0 and may never end); no more than `limit` bytes of it
// are ever held.
FileRead ReadSharedFile(const std::string& path, std::size_t limit);

// The path joined to the working directory unless it is absolute already.
std::string FullPath(const std::string& path);

void SleepMilliseconds(int milliseconds);

// The full path of the running program's file; empty when the system cannot say.
std::string ProgramFile();

}  // namespace phrasecount
