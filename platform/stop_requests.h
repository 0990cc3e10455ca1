#pragma once

// The requests to stop a program without a window, taken as its STOP button: SIGINT and
// SIGTERM on POSIX; on Windows Ctrl+C and Ctrl+Break at the console, which count as
// SIGINT and SIGTERM (2 and 15), so that the exit statuses are the same on both systems.
namespace phrasecount {

// The first request is only noted, for the program to take; a second ends the process at
// once with status 128 + its number. Taken for the life of the object; the handlers before
// it come back after.
class StopRequests {
  public:
    static constexpr int kInterrupt = 2;   // SIGINT, Ctrl+C
    static constexpr int kTerminate = 15;  // SIGTERM, Ctrl+Break

    StopRequests();
    ~StopRequests();
    StopRequests(const StopRequests&) = delete;
    StopRequests& operator=(const StopRequests&) = delete;

    // The number of the first request received, 0 while none has come.
    static int Received();
    // Whether a line is being redrawn on standard error, so that ending at once ends the
    // line first.
    static void SetLineOpen(bool open);

#ifdef _WIN32
    // What the console's handler does with an event (CTRL_C_EVENT ...); whether it took
    // it. For the tests: Wine cannot send Ctrl+Break.
    static bool TakeConsoleEvent(unsigned long event);
#endif
};

}  // namespace phrasecount
