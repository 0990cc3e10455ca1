#include "library_path.h"

#include "paths.h"

#ifdef _WIN32
#include <windows.h>

#include <vector>

#include "windows_text.h"
#endif

namespace phrasecount {

#ifdef _WIN32

namespace {

// The wide text in the system's ANSI code page, or nothing when a character has no place
// in it.
bool InAnsiCodePage(const std::wstring& wide, std::string& narrow) {
    if (wide.empty()) return true;
    BOOL lost = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(),
                                         static_cast<int>(wide.size()), nullptr, 0, nullptr, &lost);
    if (size <= 0 || lost) return false;
    narrow.resize(static_cast<std::size_t>(size));
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                        narrow.data(), size, nullptr, &lost);
    return !lost;
}

}  // namespace

Result<std::string> NarrowPathForLibrary(const std::string& folder, const std::string& name) {
    const std::wstring wide = windows::WideFromGbk(folder);
    std::string narrow;
    if (InAnsiCodePage(wide, narrow)) return JoinedPath(narrow, name);
    const DWORD size = GetShortPathNameW(wide.c_str(), nullptr, 0);
    if (size == 0) return Fail(windows::SystemMessage(GetLastError()));
    std::vector<wchar_t> short_name(size);
    if (GetShortPathNameW(wide.c_str(), short_name.data(), size) == 0)
        return Fail(windows::SystemMessage(GetLastError()));
    if (!InAnsiCodePage(short_name.data(), narrow))
        return Fail("the folder's name cannot be spelt in the system's code page");
    return JoinedPath(narrow, name);
}

#else

Result<std::string> NarrowPathForLibrary(const std::string& folder, const std::string& name) {
    return JoinedPath(folder, name);
}

#endif

}  // namespace phrasecount
