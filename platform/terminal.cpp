#include "terminal.h"

#include <cstddef>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include "windows_text.h"
#else
#include <langinfo.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>

#include "signal_handler.h"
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
    return code == TextCode::Gbk ? windows::WideFromGbk(bytes) : windows::WideFromUtf8(bytes);
}

Result<void> WriteToConsole(HANDLE console, std::string_view bytes, TextCode code) {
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
            return Fail(windows::SystemMessage(GetLastError()));
        left.remove_prefix(wrote);
    }
    return {};
}

}  // namespace

bool IsTerminal(int descriptor) { return IsConsoleHandle(HandleOf(descriptor)); }

bool SameTerminal(int first, int second) { return IsTerminal(first) && IsTerminal(second); }

int TerminalColumns(int descriptor) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(HandleOf(descriptor), &info)) return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

bool EraseRestOfConsoleRow(int descriptor) {
    const HANDLE console = HandleOf(descriptor);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!IsConsoleHandle(console) || !GetConsoleScreenBufferInfo(console, &info)) return false;
    const DWORD length = static_cast<DWORD>(info.dwSize.X - info.dwCursorPosition.X);
    DWORD done = 0;
    FillConsoleOutputCharacterW(console, L' ', length, info.dwCursorPosition, &done);
    FillConsoleOutputAttribute(console, info.wAttributes, length, info.dwCursorPosition, &done);
    return true;
}

// WriteAll hands a console characters decoded from GBK, whatever its code page, so GBK is
// what the program's text for it is to be in.
std::string LocaleCodeset() { return "GBK"; }

ResizeNotice::ResizeNotice() = default;
ResizeNotice::~ResizeNotice() = default;
bool ResizeNotice::Take() { return false; }

Result<void> WriteAll(int descriptor, std::string_view bytes, TextCode code) {
    const HANDLE handle = HandleOf(descriptor);
    if (handle == INVALID_HANDLE_VALUE) return Fail(windows::SystemMessage(ERROR_INVALID_HANDLE));
    if (IsConsoleHandle(handle)) return WriteToConsole(handle, bytes, code);
    while (!bytes.empty()) {
        DWORD wrote = 0;
        const DWORD chunk = static_cast<DWORD>(bytes.size() < (1u << 30) ? bytes.size() : 1u << 30);
        if (!WriteFile(handle, bytes.data(), chunk, &wrote, nullptr))
            return Fail(windows::SystemMessage(GetLastError()));
        if (wrote == 0) return Fail(windows::SystemMessage(ERROR_DISK_FULL));
        bytes.remove_prefix(wrote);
    }
    return {};
}

#else

namespace {

volatile std::sig_atomic_t resized = 0;
struct sigaction previous_winch {};

extern "C" void OnResize(int) { resized = 1; }

}  // namespace

bool IsTerminal(int descriptor) { return ::isatty(descriptor) == 1; }

bool SameTerminal(int first, int second) {
    struct stat a {};
    struct stat b {};
    return IsTerminal(first) && IsTerminal(second) && ::fstat(first, &a) == 0 &&
           ::fstat(second, &b) == 0 && a.st_rdev == b.st_rdev;
}

int TerminalColumns(int descriptor) {
    winsize size{};
    if (::ioctl(descriptor, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

bool EraseRestOfConsoleRow(int) { return false; }

std::string LocaleCodeset() {
    // The locale of the environment, read without changing the program's own.
    const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return "ANSI_X3.4-1968";
    std::string codeset = ::nl_langinfo_l(CODESET, locale);
    ::freelocale(locale);
    return codeset;
}

ResizeNotice::ResizeNotice() {
    resized = 0;
    InstallSignalHandler(SIGWINCH, OnResize, previous_winch);
}

ResizeNotice::~ResizeNotice() { ::sigaction(SIGWINCH, &previous_winch, nullptr); }

bool ResizeNotice::Take() {
    if (resized == 0) return false;
    resized = 0;
    return true;
}

Result<void> WriteAll(int descriptor, std::string_view bytes, TextCode) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(descriptor, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return Fail(std::strerror(wrote < 0 ? errno : ENOSPC));
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return {};
}

#endif

}  // namespace phrasecount
