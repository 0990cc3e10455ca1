// phrasecount-standin: plays the search service on 127.0.0.1 for the demo and the benchmarks.
//
//   phrasecount-standin [--port N] [--log FILE] [--page-bytes N] [--one-line]
//                       [--count-digits N]
//
// Prints the port it listens on as the first line of stdout, then serves until SIGINT or
// SIGTERM. With --log, every request's raw bytes are appended to FILE.

#include <pthread.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "tools/standin/results_page.h"
#include "tools/standin/server.h"

namespace {

int Usage() {
    std::cerr << "usage: phrasecount-standin [--port N] [--log FILE] [--page-bytes N] "
                 "[--one-line] [--count-digits N]\n";
    return 2;
}

bool ParseNumber(const char* text, unsigned long long max, unsigned long long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtoull(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && out <= max;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace phrasecount::standin;
    unsigned long long port = 0;
    std::string log_path;
    PageOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        bool has_value = i + 1 < argc;
        unsigned long long number = 0;
        if (arg == "--port" && has_value && ParseNumber(argv[i + 1], 65535, port)) {
            ++i;
        } else if (arg == "--log" && has_value) {
            log_path = argv[++i];
        } else if (arg == "--page-bytes" && has_value &&
                   ParseNumber(argv[i + 1], 1ull << 32, number)) {
            options.page_bytes = static_cast<std::size_t>(number);
            ++i;
        } else if (arg == "--count-digits" && has_value &&
                   ParseNumber(argv[i + 1], 1ull << 28, number)) {
            options.count_digits = static_cast<std::size_t>(number);
            ++i;
        } else if (arg == "--one-line") {
            options.one_line = true;
        } else {
            return Usage();
        }
    }

    std::shared_ptr<std::ofstream> log;
    if (!log_path.empty()) {
        log = std::make_shared<std::ofstream>(log_path, std::ios::binary | std::ios::app);
        if (!*log) {
            std::cerr << "phrasecount-standin: cannot open " << log_path << "\n";
            return 1;
        }
    }

    // Blocked before the server thread starts, so that only sigwait below sees them.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    try {
        StandIn server(
            [log, options](const Request& request) {
                if (log) {
                    *log << request.raw;
                    log->flush();
                }
                return SearchAnswer(request, options);
            },
            static_cast<std::uint16_t>(port));
        std::cout << server.port() << std::endl;
        int signal = 0;
        sigwait(&stop_signals, &signal);
        server.Stop();
    } catch (const std::exception& e) {
        std::cerr << "phrasecount-standin: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
