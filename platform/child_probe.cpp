#include "child_probe.h"

#ifdef _WIN32
#include <cstdlib>
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#endif

namespace phrasecount {

#ifdef _WIN32

bool AttemptFinishesWithin(std::chrono::milliseconds, bool (*)()) { return true; }

void SetEnvironmentVariable(const char* name, const char* value) { _putenv_s(name, value); }

#else

namespace {

// The child's whole life: one attempt, its outcome on the pipe, no clean-up.
[[noreturn]] void Attempt(int report, pid_t parent, bool (*attempt)()) {
    // A program killed during the wait must not leave its probe hanging.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(1);
    const char outcome = attempt() ? 1 : 0;
    const ssize_t written = write(report, &outcome, 1);
    _exit(written == 1 ? 0 : 1);
}

// Waits for the child's byte until the deadline; a signal does not shorten the wait.
bool ReportArrives(int report, std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + limit;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd wait_for{report, POLLIN, 0};
        const int ready = poll(&wait_for, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char outcome = 0;
        return read(report, &outcome, 1) == 1;
    }
}

}  // namespace

bool AttemptFinishesWithin(std::chrono::milliseconds limit, bool (*attempt)()) {
    int pipe_ends[2];
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) return true;
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        Attempt(pipe_ends[1], parent, attempt);
    }
    close(pipe_ends[1]);
    if (child < 0) {
        close(pipe_ends[0]);
        return true;
    }
    const bool finished = ReportArrives(pipe_ends[0], limit);
    close(pipe_ends[0]);
    kill(child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return finished;
}

void SetEnvironmentVariable(const char* name, const char* value) { setenv(name, value, 1); }

#endif

}  // namespace phrasecount
