#pragma once

#include <string>

// A file a program without a window writes its records to, as a descriptor that
// WriteAll (console.h) takes.
namespace phrasecount {

struct OutputFile {
    int descriptor = -1;  // -1 when it failed
    bool opened = false;  // whether the open worked (what failed was then keeping its bytes)
    std::string reason;   // the system's reason when it failed
};

// Makes or empties the file; with keep_bytes >= 0 keeps its first keep_bytes bytes
// instead (making it when it is not there), and the writes go on after them. Others may
// read it meanwhile.
OutputFile OpenOutputFile(const std::string& path, long long keep_bytes);

void CloseOutputFile(int descriptor);

// Whether anything (a file, a folder, ...) is there under that name.
bool PathExists(const std::string& path);

}  // namespace phrasecount
