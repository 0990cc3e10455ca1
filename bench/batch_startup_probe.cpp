// phrasecount-batch's start-up: from the process's start to its first request, and its peak
// memory until then, with the phrase file in DIR/end.txt. bench/startup.sh puts it beside
// the window's start-up with the same file.
//
//   batch_startup_probe PROGRAM DIR     prints "seconds kilobytes"
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "tools/standin/results_page.h"
#include "tools/standin/server.h"

int main(int argc, char** argv) {
    using Clock = std::chrono::steady_clock;
    if (argc != 3) {
        std::fprintf(stderr, "usage: batch_startup_probe PROGRAM DIR\n");
        return 2;
    }
    std::atomic<Clock::rep> first_request{0};
    phrasecount::standin::StandIn server([&](const phrasecount::standin::Request& request) {
        Clock::rep expected = 0;
        first_request.compare_exchange_strong(expected, Clock::now().time_since_epoch().count());
        return phrasecount::standin::SearchAnswer(request, {});
    });
    const std::string host = "--host=127.0.0.1:" + std::to_string(server.port());

    const Clock::time_point start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(argv[2]) != 0) ::_exit(127);
        ::execl(argv[1], argv[1], host.c_str(), "-q", "-o", "/dev/null",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    while (first_request.load() == 0) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "phrasecount-batch ended before its first request\n");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(Clock::duration(first_request.load()) -
                                                         start.time_since_epoch())
                               .count();
    std::printf("%.3f %ld\n", seconds, usage.ru_maxrss);
    return 0;
}
