#include "paths.h"

#include <cstdlib>

#ifdef _WIN32
#include "windows_text.h"
#endif

namespace phrasecount {
namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

}  // namespace

bool IsAbsolutePath(const char* path) {
    if (path == nullptr || *path == '\0') return false;
#ifdef _WIN32
    const std::string_view p(path);
    return p.size() >= 3 && p[1] == ':' && (p[2] == '\\' || p[2] == '/');
#else
    return *path == '/';
#endif
}

std::string JoinedPath(std::string folder, std::string_view name) {
    if (!folder.empty() && folder.back() != '/' && folder.back() != kSeparator) {
        folder += kSeparator;
    }
    folder += name;
    return folder;
}

std::string FolderOfPath(std::string_view path) {
    const std::size_t last = path.find_last_of(kSeparator == '/' ? "/" : "/\\");
    if (last == std::string_view::npos) return ".";
    return std::string(path.substr(0, last == 0 ? 1 : last));
}

std::optional<std::string> StateFolderFor(const char* state_home, const char* home) {
    if (IsAbsolutePath(state_home)) return std::string(state_home);
    if (!IsAbsolutePath(home)) return std::nullopt;
#ifdef _WIN32
    return std::string(home);
#else
    return JoinedPath(JoinedPath(home, ".local"), "state");
#endif
}

std::optional<std::string> StateFolder() {
#ifdef _WIN32
    // Kept as every path of the program (NameFromWide), not in the system's code page.
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    if (local == nullptr) return std::nullopt;
    return StateFolderFor(nullptr, windows::NameFromWide(local).c_str());
#else
    return StateFolderFor(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
#endif
}

}  // namespace phrasecount
