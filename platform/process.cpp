#include "process.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "windows_text.h"
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace phrasecount {

#ifdef _WIN32

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::vector<std::string> arguments;
    // Names among them are kept exactly (NameFromWide); the rest is GBK like them.
    for (int i = 1; i < count; ++i) arguments.push_back(windows::NameFromWide(wide[i]));
    LocalFree(wide);
    return arguments;
}

// The Windows heap keeps freed blocks for reuse already.
void KeepFreedMemory() {}

#else

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

// By default glibc gives each freed page-sized buffer back to the system and faults it
// in again for the next phrase, which cost two thirds of the CPU per phrase on 100 KB
// pages. Kept: up to 32 MB of freed memory, and buffers below 4 MB on the heap.
void KeepFreedMemory() {
#ifdef __GLIBC__
    ::mallopt(M_MMAP_THRESHOLD, 4 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 32 << 20);
    ::mallopt(M_TOP_PAD, 1 << 20);
#endif
}

#endif

}  // namespace phrasecount
