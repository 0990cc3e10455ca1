#pragma once

#include <string>

#include "result.h"

// A file a program without a window writes its records to, as a descriptor that
// WriteAll (terminal.h) takes.
namespace phrasecount {

// Why a file cannot take the records: it could not be opened, or it was and what failed
// was keeping its bytes.
struct OutputFileError {
    bool opened = false;
    std::string reason;  // the system's
};

// The file's descriptor, or why there is none.
using OutputFile = Result<int, OutputFileError>;

// Makes or empties the file; with keep_bytes >= 0 keeps its first keep_bytes bytes
// instead (making it when it is not there), and the writes go on after them. Others may
// read it meanwhile.
OutputFile OpenOutputFile(const std::string& path, long long keep_bytes);

void CloseOutputFile(int descriptor);

// Where the next byte goes in a file; -1 for a pipe, a terminal or a console.
long long OutputPosition(int descriptor);

// Whether the file's bytes are on the disk, not only in the system's cache: before a new
// file takes an old one's place.
bool SyncOutputFile(int descriptor);

// Cuts the file back to its first `size` bytes, and the writes go on from there. Shortening
// a file needs no room, so this works on a full disk too; whether it did.
bool CutOutputFile(int descriptor, long long size);

// Whether anything (a file, a folder, ...) is there under that name.
bool PathExists(const std::string& path);

}  // namespace phrasecount
