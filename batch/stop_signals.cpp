#include "stop_signals.h"

#include <unistd.h>

#include <csignal>

namespace phrasecount::batch {
namespace {

volatile std::sig_atomic_t received = 0;
volatile std::sig_atomic_t progress_shown = 0;
struct sigaction previous_int {};
struct sigaction previous_term {};

extern "C" void OnStopSignal(int signal_number) {
    if (received == 0) {
        received = signal_number;
        return;
    }
    if (progress_shown != 0) {
        const ssize_t ignored = ::write(STDERR_FILENO, "\n", 1);
        (void)ignored;
    }
    ::_exit(128 + signal_number);
}

}  // namespace

StopSignals::StopSignals() {
    received = 0;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Reads and writes go on after the handler; the fetch waits out an interrupted poll.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, &previous_int);
    ::sigaction(SIGTERM, &action, &previous_term);
}

StopSignals::~StopSignals() {
    ::sigaction(SIGINT, &previous_int, nullptr);
    ::sigaction(SIGTERM, &previous_term, nullptr);
    progress_shown = 0;
}

int StopSignals::Received() { return received; }

void StopSignals::SetProgressShown(bool shown) { progress_shown = shown ? 1 : 0; }

}  // namespace phrasecount::batch
