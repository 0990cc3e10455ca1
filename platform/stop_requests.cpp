#include "stop_requests.h"

#include <atomic>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>

#include <csignal>

#include "signal_handler.h"
#endif

namespace phrasecount {
namespace {

// Lock-free, so a signal handler may touch them.
std::atomic<int> received{0};
std::atomic<bool> line_open{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

void EndLine();

// Async-signal-safe: the first request is noted, a second ends the process.
void Take(int number) {
    int none = 0;
    if (received.compare_exchange_strong(none, number)) return;
    if (line_open) EndLine();
    std::_Exit(128 + number);
}

#ifdef _WIN32

void EndLine() {
    DWORD wrote = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), "\n", 1, &wrote, nullptr);
}

// Runs on a thread of its own, which the system starts for each event.
BOOL WINAPI OnConsoleEvent(DWORD event) { return StopRequests::TakeConsoleEvent(event); }

#else

void EndLine() {
    const ssize_t ignored = ::write(STDERR_FILENO, "\n", 1);
    (void)ignored;
}

struct sigaction previous_int {};
struct sigaction previous_term {};

static_assert(SIGINT == StopRequests::kInterrupt && SIGTERM == StopRequests::kTerminate);

extern "C" void OnStopSignal(int signal_number) { Take(signal_number); }

#endif

}  // namespace

#ifdef _WIN32

bool StopRequests::TakeConsoleEvent(unsigned long event) {
    switch (event) {
        case CTRL_C_EVENT:
            Take(kInterrupt);
            return true;
        case CTRL_BREAK_EVENT:
            Take(kTerminate);
            return true;
        default:  // the console closing, the user logging off: the system's own way
            return false;
    }
}

StopRequests::StopRequests() {
    received = 0;
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

StopRequests::~StopRequests() {
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    line_open = false;
}

#else

StopRequests::StopRequests() {
    received = 0;
    // The fetch waits out an interrupted poll.
    InstallSignalHandler(SIGINT, OnStopSignal, previous_int);
    InstallSignalHandler(SIGTERM, OnStopSignal, previous_term);
}

StopRequests::~StopRequests() {
    ::sigaction(SIGINT, &previous_int, nullptr);
    ::sigaction(SIGTERM, &previous_term, nullptr);
    line_open = false;
}

#endif

int StopRequests::Received() { return received; }

void StopRequests::SetLineOpen(bool open) { line_open = open; }

}  // namespace phrasecount
