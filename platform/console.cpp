#include "console.h"

#include <cstddef>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include "windows_text.h"
#else
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace phrasecount {

#ifdef _WIN32

namespace {

HANDLE HandleOf(int descriptor) { return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)); }

bool IsConsoleHandle(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

std::wstring WideText(std::string_view bytes, TextCode code) {
    if (code == TextCode::Gbk) return windows::WideFromGbk(bytes);
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, wide.data(), length);
    return wide;
}

SystemFailure WriteToConsole(HANDLE console, std::string_view bytes, TextCode code) {
    // The progress line's "erase to the end of the line" is a terminal sequence, which
    // a console takes only when asked to.
    DWORD mode = 0;
    if (GetConsoleMode(console, &mode) && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0)
        SetConsoleMode(console,
                       mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    const std::wstring wide = WideText(bytes, code);
    std::wstring_view left = wide;
    while (!left.empty()) {
        DWORD wrote = 0;
        const DWORD chunk = static_cast<DWORD>(left.size() < 8192 ? left.size() : 8192);
        if (!WriteConsoleW(console, left.data(), chunk, &wrote, nullptr) || wrote == 0)
            return windows::SystemMessage(GetLastError());
        left.remove_prefix(wrote);
    }
    return std::nullopt;
}

}  // namespace

bool IsConsole(int descriptor) { return IsConsoleHandle(HandleOf(descriptor)); }

int ConsoleColumns(int descriptor) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(HandleOf(descriptor), &info)) return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

SystemFailure WriteAll(int descriptor, std::string_view bytes, TextCode code) {
    const HANDLE handle = HandleOf(descriptor);
    if (handle == INVALID_HANDLE_VALUE) return windows::SystemMessage(ERROR_INVALID_HANDLE);
    if (IsConsoleHandle(handle)) return WriteToConsole(handle, bytes, code);
    while (!bytes.empty()) {
        DWORD wrote = 0;
        const DWORD chunk = static_cast<DWORD>(bytes.size() < (1u << 30) ? bytes.size() : 1u << 30);
        if (!WriteFile(handle, bytes.data(), chunk, &wrote, nullptr))
            return windows::SystemMessage(GetLastError());
        if (wrote == 0) return windows::SystemMessage(ERROR_DISK_FULL);
        bytes.remove_prefix(wrote);
    }
    return std::nullopt;
}

#else

bool IsConsole(int descriptor) { return ::isatty(descriptor) == 1; }

int ConsoleColumns(int descriptor) {
    winsize size{};
    if (::ioctl(descriptor, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

SystemFailure WriteAll(int descriptor, std::string_view bytes, TextCode) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(descriptor, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return std::strerror(wrote < 0 ? errno : ENOSPC);
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return std::nullopt;
}

#endif

}  // namespace phrasecount
