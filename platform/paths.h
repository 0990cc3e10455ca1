#pragma once

#include <optional>
#include <string>
#include <string_view>

// Paths as the system spells them, and where it keeps a program's state for its user.
namespace phrasecount {

// Whether the path starts at a root: "/" on POSIX, a drive's "C:\" or "C:/" on Windows. A
// null or empty path does not.
bool IsAbsolutePath(const char* path);

// `name` inside `folder`: the system's separator goes between them unless the folder ends
// in one already ('/' counts on Windows too).
std::string JoinedPath(std::string folder, std::string_view name);

// The folder part of a path: everything before its last separator ('/' counts on Windows
// too), or "/" for a file at the root; "." for a bare name.
std::string FolderOfPath(std::string_view path);

// The user's folder for a program's state, from the two values the environment may hold
// (either may be null): on POSIX XDG_STATE_HOME when it is absolute, else HOME's
// .local/state; on Windows %LOCALAPPDATA%, passed as `home`. Nothing when neither is an
// absolute path.
std::optional<std::string> StateFolderFor(const char* state_home, const char* home);

// StateFolderFor with this process's environment.
std::optional<std::string> StateFolder();

}  // namespace phrasecount
