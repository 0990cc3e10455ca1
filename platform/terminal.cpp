#include "terminal.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <langinfo.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#endif

namespace phrasecount {

#ifdef _WIN32

bool IsTerminal(int descriptor) { return _isatty(descriptor) != 0; }

bool SameTerminal(int first, int second) { return IsTerminal(first) && IsTerminal(second); }

int TerminalColumns(int descriptor) {
    if (!IsTerminal(descriptor)) return 0;
    CONSOLE_SCREEN_BUFFER_INFO info;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    if (!GetConsoleScreenBufferInfo(handle, &info)) return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

std::string LocaleCodeset() { return "CP" + std::to_string(GetConsoleOutputCP()); }

// A console window's size is read at each draw; no signal tells of it.
ResizeNotice::ResizeNotice() = default;
ResizeNotice::~ResizeNotice() = default;
bool ResizeNotice::Take() { return false; }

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
    struct sigaction action {};
    action.sa_handler = OnResize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGWINCH, &action, &previous_winch);
}

ResizeNotice::~ResizeNotice() { ::sigaction(SIGWINCH, &previous_winch, nullptr); }

bool ResizeNotice::Take() {
    if (resized == 0) return false;
    resized = 0;
    return true;
}

#endif

}  // namespace phrasecount
