#include "session_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <cerrno>
#include <cstdlib>

namespace phrasecount::toolkit {
namespace {

// The child's whole life: one connection attempt, its outcome on the pipe, no clean-up.
[[noreturn]] void AttemptConnection(int report, pid_t parent) {
    // A program killed during the wait must not leave its probe hanging on the bus.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(1);
    int argc = 1;
    char name[] = "phrasecount-bus-probe";
    char* argv[] = {name, nullptr};
    // Qt warns about a bus connection made before the application object exists.
    QCoreApplication probe(argc, argv);
    const char connected = QDBusConnection::sessionBus().isConnected() ? 1 : 0;
    const ssize_t written = write(report, &connected, 1);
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

bool SessionBusAnswersWithin(std::chrono::milliseconds limit) {
    int pipe_ends[2];
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) return true;  // cannot tell: leave the bus alone
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        AttemptConnection(pipe_ends[1], parent);
    }
    close(pipe_ends[1]);
    if (child < 0) {
        close(pipe_ends[0]);
        return true;
    }
    const bool answered = ReportArrives(pipe_ends[0], limit);
    close(pipe_ends[0]);
    kill(child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return answered;
}

void DisownSessionBus() {
    // An address of no known transport: libdbus refuses it without trying anything else,
    // where an unset address would send it looking for a bus on its own.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace phrasecount::toolkit
