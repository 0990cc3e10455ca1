#pragma once

// POSIX only, inside platform/: a handler for a signal, with the one before it kept to put
// back.
#ifndef _WIN32

#include <csignal>

namespace phrasecount {

// Interrupted reads and writes go on after the handler (SA_RESTART).
inline void InstallSignalHandler(int signal_number, void (*handler)(int),
                                 struct sigaction& previous) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal_number, &action, &previous);
}

}  // namespace phrasecount

#endif
