// The built phrasecount-batch as a process, where the behaviour is the process's: what it
// links, its signals, its exit statuses, standard input. Each run takes the real pause of
// one second per phrase, so the lists are short.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/batch_support.h"
#include "tests/environment.h"

namespace phrasecount {
namespace {

using namespace std::chrono_literals;
using testing_support::kPages;
using testing_support::kPiece;
using testing_support::kTime;
using testing_support::ReadAll;
using testing_support::ScriptedService;
using testing_support::TempDir;

const char* const kProgram = PHRASECOUNT_BATCH_PROGRAM;

// What a shell command prints on its standard output, and whether it exited 0.
struct Printed {
    std::string text;
    bool ok = false;
};
Printed OutputOf(const std::string& command) {
    Printed printed;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return printed;
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        printed.text.append(buffer, got);
    printed.ok = ::pclose(pipe) == 0;
    return printed;
}

struct Exit {
    bool signalled = false;
    int status = -1;  // the exit status, or the signal
};

class Process {
  public:
    // Runs the program in `dir` with standard input from `input` and output to a file.
    // Standard error goes to `error_path` when one is given (a terminal, say), else
    // through a pipe, so that no limit set on the child's files (`in_child`) cuts it.
    // `in_child` runs in the child just before the program starts (to set a limit, say).
    Process(const TempDir& dir, const std::vector<std::string>& arguments,
            const std::string& input_path = "/dev/null", const std::string& error_path = "",
            const std::function<void()>& in_child = {})
        : out_(dir.path() / "stdout"), err_(error_path) {
        std::vector<std::string> args = {kProgram};
        args.insert(args.end(), arguments.begin(), arguments.end());
        int error_pipe[2] = {-1, -1};
        if (error_path.empty() && ::pipe2(error_pipe, O_CLOEXEC) != 0) ADD_FAILURE() << "pipe";
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
            ::dup2(::open(input_path.c_str(), O_RDONLY), 0);
            ::dup2(::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
            ::dup2(error_path.empty() ? error_pipe[1] : ::open(err_.c_str(), O_RDWR | O_NOCTTY), 2);
            if (in_child) in_child();
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(kProgram, argv.data());
            ::_exit(127);
        }
        if (error_path.empty()) {
            ::close(error_pipe[1]);
            // Drained as it comes, so that a program that says much never waits on us.
            error_reader_ = std::thread([this, fd = error_pipe[0]] {
                char buffer[4096];
                for (;;) {
                    const ssize_t got = ::read(fd, buffer, sizeof buffer);
                    if (got < 0 && errno == EINTR) continue;
                    if (got <= 0) break;
                    const std::lock_guard<std::mutex> lock(error_mutex_);
                    error_text_.append(buffer, static_cast<std::size_t>(got));
                }
                ::close(fd);
            });
        }
    }
    ~Process() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
        if (error_reader_.joinable()) error_reader_.join();
    }

    pid_t pid() const { return pid_; }
    // Also waits for the end of standard error, which the process's end closes.
    Exit Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        if (error_reader_.joinable()) error_reader_.join();
        if (WIFSIGNALED(status)) return {true, WTERMSIG(status)};
        return {false, WEXITSTATUS(status)};
    }
    // Whether the process has ended; it stays to be reaped by Wait.
    bool Ended() const {
        siginfo_t info{};
        return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == pid_;
    }
    std::string out() const { return ReadAll(out_); }
    std::string err() const {
        if (!err_.empty()) return ReadAll(err_);
        const std::lock_guard<std::mutex> lock(error_mutex_);
        return error_text_;
    }

    // The number of the system call the process waits in ("230" is clock_nanosleep on
    // x86-64: the pause), or "running".
    std::string SystemCall() const {
        const std::string text = ReadAll("/proc/" + std::to_string(pid_) + "/syscall");
        return text.substr(0, text.find(' '));
    }

  private:
    std::filesystem::path out_, err_;
    pid_t pid_ = -1;
    bool reaped_ = false;
    std::thread error_reader_;
    mutable std::mutex error_mutex_;
    std::string error_text_;
};

// The search service that signals the process when a phrase's request arrives, before it
// answers: the signal lands while the process waits in the fetch.
class SignallingService {
  public:
    std::atomic<pid_t> pid{0};
    std::string phrase;
    std::vector<int> signals;

    SignallingService()
        : server_([this](const standin::Request& request) {
              if (standin::PhraseOf(request.Target()) == phrase) {
                  while (pid.load() == 0) std::this_thread::sleep_for(1ms);
                  for (int s : signals) {
                      ::kill(pid.load(), s);
                      std::this_thread::sleep_for(100ms);
                  }
                  return standin::Answer().Wait(200ms).Send(
                      standin::WithLength("HTTP/1.1 200 OK\r\n", "page of " + phrase));
              }
              return standin::SearchAnswer(request, {});
          }) {}
    std::string host() const { return "--host=127.0.0.1:" + std::to_string(server_.port()); }
    std::size_t requests() const { return server_.requests().size(); }

  private:
    standin::StandIn server_;
};

int Records(const std::string& tsv) {
    int lines = 0;
    for (char c : tsv) lines += c == '\n';
    return lines - 1;
}

// No toolkit at all: GBK is the gbk library's, as on Windows, where there is no Qt.
TEST(BatchProcess, LinksNoToolkitWindowSystemOrGraphicsLibrary) {
    const auto [libraries, listed] = OutputOf(std::string("ldd ") + kProgram);
    ASSERT_TRUE(listed);
    for (const char* banned :
         {"libcurl", "libQt6Core", "libQt6Gui", "libQt6Widgets", "libX11", "libxcb", "libGL",
          "libEGL", "libOpenGL", "libwayland", "libxkbcommon", "libfontconfig", "libfreetype"})
        EXPECT_EQ(libraries.find(banned), std::string::npos) << banned << "\n" << libraries;
}

// A signal during a fetch ends that fetch and the run: the phrase it cut short gets no
// record, and no other phrase is looked up.
TEST(BatchProcess, SigintDuringAFetchEndsItWith130AndRecordsNothingOfIt) {
    TempDir dir;
    SignallingService service;
    service.phrase = "p2";
    service.signals = {SIGINT};
    dir.Write("end.txt", "p1\r\np2\r\np3\r\np4\r\n");
    Process process(dir, {service.host(), "-f", "tsv"});
    service.pid = process.pid();
    const Exit exit = process.Wait();
    EXPECT_FALSE(exit.signalled);
    EXPECT_EQ(exit.status, 130) << process.err();
    EXPECT_EQ(Records(process.out()), 1) << process.out();
    EXPECT_EQ(process.out().find("p2"), std::string::npos) << process.out();
}

// SIGTERM during the first pause: the next phrase's fetch does not start.
TEST(BatchProcess, SigtermDuringAPauseEndsBeforeTheNextFetchWith143) {
    TempDir dir;
    SignallingService service;  // no phrase of its own: pages only
    dir.Write("end.txt", "p1\r\np2\r\np3\r\np4\r\np5\r\n");
    Process process(dir, {service.host(), "-f", "tsv", "-o", "out.tsv"});
    const auto out = dir.path() / "out.tsv";
    while (Records(ReadAll(out)) < 1 || process.SystemCall() != "230")
        std::this_thread::sleep_for(5ms);
    ::kill(process.pid(), SIGTERM);
    const Exit exit = process.Wait();
    EXPECT_FALSE(exit.signalled);
    EXPECT_EQ(exit.status, 143) << process.err();
    EXPECT_EQ(Records(ReadAll(out)), 1) << ReadAll(out);
    EXPECT_EQ(service.requests(), 1u);
}

// A service that accepts and never answers: Ctrl+C two seconds in ends the program long
// before the fetch's 30 s stall limit would, with no record of the phrase in flight.
TEST(BatchProcess, SigintEndsAFetchThatNeverGetsAnAnswer) {
    TempDir dir;
    standin::StandIn silent({standin::Answer().Stall(), standin::Answer().Stall()});
    dir.Write("end.txt", "p1\r\np2\r\n");
    Process process(
        dir, {"--host=127.0.0.1:" + std::to_string(silent.port()), "-f", "tsv", "-o", "out.tsv"});
    std::this_thread::sleep_for(2s);
    ::kill(process.pid(), SIGINT);
    const auto give_up = std::chrono::steady_clock::now() + 25s;
    while (!process.Ended() && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(process.Ended()) << "still fetching long after the signal";
    const Exit exit = process.Wait();
    EXPECT_FALSE(exit.signalled);
    EXPECT_EQ(exit.status, 130) << process.err();
    EXPECT_EQ(Records(ReadAll(dir.path() / "out.tsv")), 0) << ReadAll(dir.path() / "out.tsv");
    EXPECT_EQ(silent.requests().size(), 1u);
}

// A second signal ends the process at once: the records written before it stay. The run
// the first one stopped is held in its last words (standard error is a full pipe that no
// one reads), so the second comes while it is still stopping, however fast the process
// would otherwise have been gone.
TEST(BatchProcess, ASecondSignalEndsAtOnceKeepingTheRecords) {
    TempDir dir;
    SignallingService service;
    service.phrase = "p2";
    service.signals = {SIGINT};
    dir.Write("end.txt", "p1\r\np2\r\np3\r\n");
    const auto error_pipe = dir.path() / "stderr";
    ASSERT_EQ(::mkfifo(error_pipe.c_str(), 0600), 0);
    const int full = ::open(error_pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(full, 0);
    ::fcntl(full, F_SETPIPE_SZ, 4096);
    const std::string filler(4096, '.');
    while (::write(full, filler.data(), filler.size()) > 0) {
    }
    Process process(dir, {service.host()}, "/dev/null", error_pipe.string());
    service.pid = process.pid();
    // Once p2 is asked for, the process's next write(2) (1 on x86-64) is the summary, which
    // the full pipe holds back.
    while (!process.Ended() && (service.requests() < 2 || process.SystemCall() != "1"))
        std::this_thread::sleep_for(5ms);
    ASSERT_FALSE(process.Ended()) << "it ended before its summary: " << process.out();
    ::kill(process.pid(), SIGINT);
    const auto give_up = std::chrono::steady_clock::now() + 20s;
    while (!process.Ended() && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(process.Ended()) << "the second signal did not end the process";
    const Exit exit = process.Wait();
    ::close(full);
    EXPECT_FALSE(exit.signalled);
    EXPECT_EQ(exit.status, 130);
    // p1's record, and nothing of p2, whose fetch the first signal cut short.
    EXPECT_EQ(process.out().substr(0, 5), "p1:\xCD\xF8") << process.out();
    EXPECT_EQ(process.out().find("p2"), std::string::npos) << process.out();
}

// A file-size limit that a record crosses (`ulimit -f`): the write fails instead of the
// process dying of SIGXFSZ, the part of the record written is taken back out of the file
// and of its marks, and the run ends with status 2, keeping every whole record.
TEST(BatchProcess, AFileSizeLimitEndsTheRunWithStatusTwoAndWholeRecords) {
    TempDir dir;
    SignallingService service;
    dir.Write("end.txt", "p1\r\np2\r\np3\r\np4\r\np5\r\np6\r\n");
    constexpr rlim_t kLimit = 85;  // inside the fourth record
    // A message longer than the limit: it names the file by a path longer than that.
    const std::filesystem::path folder = dir.path() / std::string(kLimit, 'f');
    std::filesystem::create_directory(folder);
    const std::filesystem::path out_path = folder / "out";
    Process process(dir, {service.host(), "-o", out_path.string()}, "/dev/null", "", [] {
        // As a shell's ulimit leaves it: the limit, and the signal's default action.
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{kLimit, kLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    const Exit exit = process.Wait();
    ASSERT_FALSE(exit.signalled) << "signal " << exit.status;
    EXPECT_EQ(exit.status, 2);
    EXPECT_EQ(process.err(), "phrasecount-batch: Cannot write file \"" + out_path.string() +
                                 "\". File too large.\n");
    const std::string out = ReadAll(out_path);
    const std::string marks = ReadAll(folder / "out.resume");
    EXPECT_GT(out.size(), 0u);
    EXPECT_LE(out.size(), kLimit);
    EXPECT_EQ(out.substr(out.size() - 2), "\r\n") << out;
    // Each whole record has its mark, and the last one ends where the file does.
    const auto records = std::count(marks.begin(), marks.end(), '\n');
    EXPECT_EQ(records, std::count(out.begin(), out.end(), '\n')) << out << marks;
    const std::size_t last = marks.rfind('\n', marks.size() - 2) + 1;  // npos + 1: 0
    EXPECT_EQ(marks.substr(last).rfind(
                  std::to_string(records) + " " + std::to_string(out.size()) + " ", 0),
              0u)
        << marks;
}

// A list of line breaks only: one empty phrase each. Past 2^25 phrases the list is refused
// before anything else (it would take over a year), whatever its bytes.
TEST(BatchProcess, MorePhrasesThanTheBoundAreRefused) {
    constexpr std::size_t kBound = std::size_t{1} << 25;
    TempDir dir;
    const auto list = dir.Write("breaks.txt", std::string(kBound + 1, '\n'));
    // No service: nothing may be looked up.
    Process over(dir, {"--host=127.0.0.1:1", list.string()});
    EXPECT_EQ(over.Wait().status, 2);
    EXPECT_EQ(over.err(),
              "phrasecount-batch: Cannot read file \"" + list.string() +
                  "\". It holds more than the 33554432 phrases a phrase list may have.\n");
    EXPECT_EQ(over.out(), "");
    // At the bound the list is taken; the output that cannot be written ends the run.
    dir.Write("breaks.txt", std::string(kBound, '\n'));
    Process at(dir, {"--host=127.0.0.1:1", "-q", "-o", "/dev/full", list.string()});
    EXPECT_EQ(at.Wait().status, 2);
    EXPECT_EQ(at.err(),
              "phrasecount-batch: Cannot write file \"/dev/full\". No space left on device.\n");
}

// Under an address-space limit (`ulimit -v`) that the list's index does not fit, the
// program says so and exits 2 instead of dying of an uncaught std::bad_alloc. The limits
// step past the point where the index fits; the output that cannot be written then ends
// the run.
TEST(BatchProcess, MemoryThatRunsOutIsTheUsualMessageAndStatusTwo) {
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves terabytes of shadow memory at start, so no address-space
    // limit leaves the program room to start at all.
    GTEST_SKIP() << "an address-space limit cannot be set under AddressSanitizer";
#endif
    TempDir dir;
    // 2^24 phrases: 16 MiB of text and 64 MiB of index.
    const auto list = dir.Write("breaks.txt", std::string(std::size_t{1} << 24, '\n'));
    const std::string too_large =
        "phrasecount-batch: Cannot read file \"" + list.string() + "\". It is too large to load.\n";
    int refused = 0;
    for (rlim_t mib = 48; mib <= 240; mib += 32) {
        Process process(dir, {"--host=127.0.0.1:1", "-q", "-o", "/dev/full", list.string()},
                        "/dev/null", "", [mib] {
                            const rlimit limit{mib << 20, mib << 20};
                            ::setrlimit(RLIMIT_AS, &limit);
                        });
        const Exit exit = process.Wait();
        ASSERT_FALSE(exit.signalled) << mib << " MiB: signal " << exit.status;
        EXPECT_EQ(exit.status, 2) << mib << " MiB: " << process.err();
        if (process.err() == too_large) {
            ++refused;
        } else {
            EXPECT_EQ(
                process.err(),
                "phrasecount-batch: Cannot write file \"/dev/full\". No space left on device.\n")
                << mib << " MiB";
        }
    }
    EXPECT_GT(refused, 0);
}

// `yes | phrasecount-batch -`: standard input that never ends is refused once it passes the
// phrase list's 512 MiB, as a file that large is, and the program reads no further. Should
// it read on, the writer gives up a MiB past the limit and the program is stopped.
TEST(BatchProcess, StandardInputThatNeverEndsIsRefusedAtTheListsLimit) {
    constexpr std::size_t kLimit = std::size_t{512} << 20;
    TempDir dir;
    const auto pipe = dir.path() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Nothing may reach the search service should the list be taken after all.
    Process process(dir, {"--host=127.0.0.1:1", "-"}, pipe.string());
    const auto ignored = std::signal(SIGPIPE, SIG_IGN);  // the program's hang-up: EPIPE
    const int input = ::open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(input, 0);
    std::string lines;
    for (int n = 0; n < 32768; ++n) lines += "a\n";
    std::size_t written = 0;
    while (written <= kLimit + (1 << 20)) {
        const ssize_t wrote = ::write(input, lines.data(), lines.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) break;
        written += static_cast<std::size_t>(wrote);
    }
    ::close(input);
    std::signal(SIGPIPE, ignored);
    if (written > kLimit + (1 << 20)) {
        ::kill(process.pid(), SIGKILL);
        ADD_FAILURE() << "the program read " << written << " bytes of standard input";
    }
    const Exit exit = process.Wait();
    EXPECT_FALSE(exit.signalled);
    EXPECT_EQ(exit.status, 2);
    EXPECT_EQ(
        process.err(),
        "phrasecount-batch: Cannot read standard input. It is larger than the 512 MiB a phrase "
        "list may have.\n");
    EXPECT_EQ(process.out(), "");
}

// A pseudo-terminal of the given width; what the program writes to it is read back whole.
class Terminal {
  public:
    explicit Terminal(unsigned short columns) : master_(::posix_openpt(O_RDWR | O_NOCTTY)) {
        EXPECT_GE(master_, 0);
        EXPECT_EQ(::grantpt(master_), 0);
        EXPECT_EQ(::unlockpt(master_), 0);
        name_ = ::ptsname(master_);
        Resize(columns);
    }
    void Resize(unsigned short columns) {
        winsize size{};
        size.ws_row = 24;
        size.ws_col = columns;
        EXPECT_EQ(::ioctl(master_, TIOCSWINSZ, &size), 0);
    }
    ~Terminal() { ::close(master_); }
    const std::string& name() const { return name_; }
    std::string Shown() {
        std::string shown;
        char buffer[4096];
        for (;;) {
            pollfd ready{master_, POLLIN, 0};
            if (::poll(&ready, 1, 200) <= 0) break;
            const ssize_t got = ::read(master_, buffer, sizeof buffer);
            if (got <= 0) break;
            shown.append(buffer, static_cast<std::size_t>(got));
        }
        return shown;
    }

  private:
    int master_;
    std::string name_;
};

// On a terminal the progress line is redrawn in place after each phrase, and ends with the
// run; --quiet keeps it off.
TEST(BatchProcess, ProgressOnATerminalOnly) {
    TempDir dir;
    SignallingService service;
    dir.Write("end.txt", "p1\r\np2\r\n");
    // One that takes escape sequences, whatever runs the tests.
    const testing_support::EnvironmentVariable term("TERM", "xterm");
    for (const bool quiet : {false, true}) {
        Terminal terminal(0);  // says no width: the line is not cut
        std::vector<std::string> args = {service.host(), "-o", "out"};
        if (quiet) args.push_back("--quiet");
        Process process(dir, args, "/dev/null", terminal.name());
        EXPECT_EQ(process.Wait().status, 0);
        std::string shown = terminal.Shown();
        if (quiet) {
            EXPECT_EQ(shown, "");
            continue;
        }
        EXPECT_EQ(shown.rfind("\rphrase 1 of 2, 0 failed, 0:0", 0), 0u) << shown;
        const std::size_t last = shown.find("\rphrase 2 of 2, 0 failed, ");
        ASSERT_NE(last, std::string::npos) << shown;
        EXPECT_NE(shown.find(" elapsed, 0:00 left\x1b[K", last), std::string::npos) << shown;
        EXPECT_EQ(shown.back(), '\n') << shown;
    }
}

// A terminal made narrower during the pause after a phrase gets the progress line again at
// once, cut to its new width, before the next phrase.
TEST(BatchProcess, AResizedTerminalGetsTheProgressLineAgainAtItsWidth) {
    TempDir dir;
    SignallingService service;
    dir.Write("end.txt", "p1\r\np2\r\n");
    const testing_support::EnvironmentVariable term("TERM", "xterm");
    Terminal terminal(80);
    Process process(dir, {service.host(), "-o", "out"}, "/dev/null", terminal.name());
    std::string shown;
    for (int i = 0; i < 50 && shown.find("\rphrase 1 of 2") == std::string::npos; ++i)
        shown += terminal.Shown();
    ASSERT_NE(shown.find("\rphrase 1 of 2"), std::string::npos) << shown;
    terminal.Resize(20);
    ::kill(process.pid(), SIGWINCH);
    const std::string redrawn = terminal.Shown();
    EXPECT_EQ(redrawn.rfind("\rphrase 1 of 2, 0 fa\x1b[K", 0), 0u) << redrawn;
    EXPECT_EQ(process.Wait().status, 0);
}

// Records and progress on one terminal of 20 columns, named as a file (as -o /dev/tty
// does): the log lines come in the terminal's UTF-8, the progress line stays within the
// row and is taken off before each record, and TERM=dumb gets no escape sequence.
TEST(BatchProcess, OnANarrowTerminalTheProgressFitsAndRecordsAreItsText) {
    TempDir dir;
    ScriptedService service;
    const std::string four = "\xCD\xAC\xB3\xF0\xB5\xD0\xE2\xE9";  // 同仇敌忾
    service.pages[four] = "<p>" + kPages + "7" + kPiece + "\x1b[2J" + kTime + "</p>";
    dir.Write("end.txt", four + "\r\nfail\r\n");
    service.pages["fail"] = std::nullopt;
    const testing_support::EnvironmentVariable locale("LC_ALL", "C.UTF-8");
    testing_support::EnvironmentVariable term_variable("TERM", nullptr);
    for (const char* term : {"xterm", "dumb"}) {
        term_variable.Set(term);
        Terminal terminal(20);
        Process process(dir, {"--host=" + service.host(), "-o", terminal.name()}, "/dev/null",
                        terminal.name());
        EXPECT_EQ(process.Wait().status, 3);
        const std::string shown = terminal.Shown();
        EXPECT_NE(shown.find("同仇敌忾:网页约7篇\\x1B[2J\r\n"), std::string::npos) << shown;
        EXPECT_NE(shown.find("fail:\r\n"), std::string::npos) << shown;
        EXPECT_NE(shown.find("phrasecount-batch: phrase 2 \"fail\": the server answered 404"),
                  std::string::npos)
            << shown;
        // Every redraw of the progress line: from a CR to the next CR or line feed.
        std::size_t draws = 0;
        for (std::size_t at = shown.find("\rphrase "); at != std::string::npos;
             at = shown.find("\rphrase ", at + 1)) {
            std::string row = shown.substr(at + 1, shown.find_first_of("\r\n", at + 1) - at - 1);
            if (const std::size_t erase = row.find("\x1b[K"); erase != std::string::npos)
                row.erase(erase);
            while (!row.empty() && (row.back() == ' ' || row.back() == '\b')) row.pop_back();
            EXPECT_LE(row.size(), 19u) << row;
            ++draws;
        }
        EXPECT_GE(draws, 1u) << shown;
        EXPECT_EQ(shown.find("\x1b") == std::string::npos, std::string(term) == "dumb") << shown;
    }
}

// The csv file as Python's csv module reads it: every field back exactly, the header
// first; -o - writes it to standard output.
TEST(BatchProcess, PythonsCsvReaderReadsEveryFieldBack) {
    TempDir dir;
    ScriptedService service;
    const std::vector<std::string> phrases = {"\"quoted\" phrase", "a,b", "\"lead", "x\xFF\\"};
    std::string list;
    for (const std::string& phrase : phrases) {
        list += phrase + "\r\n";
        service.pages[phrase] =
            "say \"hi\", ok\n" + std::string("\xCD\xF8\xD2\xB3") + "65" + kPiece + kTime;
    }
    // 找到相关网页约1,234篇: a count.
    service.pages["\"lead"] =
        "<p>\xD5\xD2\xB5\xBD\xCF\xE0\xB9\xD8" + kPages + "1,234" + kPiece + kTime + "</p>";
    dir.Write("end.txt", list);
    Process process(dir, {"--host=" + service.host(), "-f", "csv", "-o", "-"});
    EXPECT_EQ(process.Wait().status, 5) << process.err();  // pages without a count
    dir.Write("out.csv", process.out());
    // Each time, once it is read as one, is "T".
    const std::string command =
        "python3 -c 'import csv, datetime, json, sys\n"
        "rows = list(csv.reader(open(sys.argv[1], newline=\"\", encoding=\"utf-8-sig\")))\n"
        "for row in rows[1:]:\n"
        "    datetime.datetime.strptime(row[5], \"%Y-%m-%dT%H:%M:%SZ\")\n"
        "    row[5] = \"T\"\n"
        "print(json.dumps(rows, ensure_ascii=False))' " +
        (dir.path() / "out.csv").string();
    const auto [rows, read] = OutputOf(command);
    EXPECT_TRUE(read);
    const std::string no_count = R"("", "no count", "the page states no count", "T", ")" +
                                 service.host() + R"(", )" + R"("say \"hi\", ok\r\n网页65篇\\xD3")";
    std::ostringstream expected;
    expected
        << R"([["index", "phrase", "count", "outcome", "reason", "time", "host", "fragment"], )"
        << R"(["1", "\"quoted\" phrase", )" << no_count << R"(], )"
        << R"(["2", "a,b", )" << no_count << R"(], )"
        << R"(["3", "\"lead", "1234", "ok", "", "T", ")" << service.host()
        << R"(", "网页约1,234篇"], )"
        << R"(["4", "x\\xFF\\", )" << no_count << R"(]])"
        << "\n";
    EXPECT_EQ(rows, expected.str());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "-"));
}

// A second run on the output of a run under way (or on its marks) is refused before it
// touches them, naming the program that holds the file; the first run's records stay whole.
TEST(BatchProcess, ASecondRunOnTheSameOutputIsRefusedAndTheFirstKeepsItsRecords) {
    struct Case {
        const char* format;
        const char* output;               // the first run's
        std::vector<std::string> second;  // the second run's arguments after the host
    };
    const Case cases[] = {
        {"tsv", "out.tsv", {"-f", "tsv", "-o", "out.tsv"}},
        {"tsv", "out.tsv", {"-f", "tsv", "-o", "out.tsv", "--resume"}},
        {"csv", "out.csv", {"-f", "jsonl", "--output=out.csv"}},
        {"log", "out.txt", {"-o", "out.txt"}},
        {"log", "out.txt", {"-f", "tsv", "-o", "out.txt.resume"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second.back());
        TempDir dir;
        SignallingService service;
        dir.Write("end.txt", "p1\r\np2\r\np3\r\n");
        Process first(dir, {service.host(), "-f", c.format, "-o", c.output});
        const auto out = dir.path() / c.output;
        while (ReadAll(out).find("p1") == std::string::npos && !first.Ended())
            std::this_thread::sleep_for(5ms);
        ASSERT_FALSE(first.Ended()) << first.err();
        std::vector<std::string> arguments{service.host()};
        arguments.insert(arguments.end(), c.second.begin(), c.second.end());
        TempDir second_streams;  // its standard error beside the first one's
        const auto err_path = second_streams.Write("err", "");
        Process second(dir, arguments, "/dev/null", err_path.string());
        const Exit refused = second.Wait();
        EXPECT_FALSE(refused.signalled);
        EXPECT_EQ(refused.status, 2);
        const std::string err = ReadAll(err_path);
        EXPECT_NE(err.find("phrasecount-batch (process " + std::to_string(first.pid()) +
                           ") is writing to it"),
                  std::string::npos)
            << err;
        const Exit done = first.Wait();
        EXPECT_EQ(done.status, 0) << first.err();
        const std::string records = ReadAll(out);
        EXPECT_EQ(records.find('\0'), std::string::npos);
        for (const char* phrase : {"p1", "p2", "p3"}) {
            EXPECT_EQ(records.find(phrase), records.rfind(phrase)) << records;
            EXPECT_NE(records.find(phrase), std::string::npos) << records;
        }
        EXPECT_EQ(service.requests(), 3u);
    }
}

// The statuses the manual lists, in its order: the numbers of each entry's tag.
std::vector<int> ManualExitStatuses() {
    std::istringstream manual(ReadAll(PHRASECOUNT_BATCH_MANUAL));
    std::vector<int> statuses;
    bool in_list = false, tag_next = false;
    for (std::string line; std::getline(manual, line);) {
        if (line.rfind(".SH", 0) == 0) in_list = line == ".SH EXIT STATUS";
        if (!in_list) continue;
        if (tag_next) {
            for (std::size_t i = 0; i < line.size();) {
                if (std::isdigit(static_cast<unsigned char>(line[i])) == 0) {
                    ++i;
                    continue;
                }
                std::size_t end = i;
                while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end])))
                    ++end;
                statuses.push_back(std::stoi(line.substr(i, end - i)));
                i = end;
            }
        }
        tag_next = line == ".TP";
    }
    return statuses;
}

// The program with standard output into a pipe whose reader takes the first line and goes
// away, as `phrasecount-batch | head -1` does: the status a shell reports.
int StatusUnderHeadOne(const TempDir& dir, const std::vector<std::string>& arguments) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe_ends[0]);
        if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
        ::dup2(pipe_ends[1], 1);
        ::dup2(::open("/dev/null", O_WRONLY), 2);
        std::vector<std::string> args = {kProgram};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(kProgram, argv.data());
        ::_exit(127);
    }
    ::close(pipe_ends[1]);
    for (char c = 0; c != '\n' && ::read(pipe_ends[0], &c, 1) == 1;) {
    }
    ::close(pipe_ends[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// Every way a run was seen to end has its status in the manual's list, which goes up.
TEST(BatchProcess, TheManualListsTheStatusOfEveryEndInOrder) {
    const std::vector<int> listed = ManualExitStatuses();
    ASSERT_FALSE(listed.empty());
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end())) << ::testing::PrintToString(listed);
    TempDir dir;
    SignallingService service;
    dir.Write("end.txt", "p1\r\np2\r\np3\r\n");
    const auto listed_status = [&](int status) {
        return std::find(listed.begin(), listed.end(), status) != listed.end();
    };
    Process done(dir, {service.host(), "-o", "out.txt"});
    EXPECT_PRED1(listed_status, done.Wait().status);
    Process usage(dir, {"--frobnicate"});
    EXPECT_PRED1(listed_status, usage.Wait().status);
    // SIGPIPE as the shell leaves it, and ignored as a parent may pass it on (the write
    // then fails with EPIPE).
    const auto saved = std::signal(SIGPIPE, SIG_DFL);
    const int head_one = StatusUnderHeadOne(dir, {service.host()});
    std::signal(SIGPIPE, SIG_IGN);
    const int head_one_ignored = StatusUnderHeadOne(dir, {service.host()});
    std::signal(SIGPIPE, saved);
    EXPECT_PRED1(listed_status, head_one) << head_one;
    EXPECT_PRED1(listed_status, head_one_ignored) << head_one_ignored;
}

// After a run with holes and a --retry that fills them, Python's csv and json readers find
// one record per phrase, in list order, each with its count.
TEST(BatchProcess, AfterARetryPythonReadsOneCountedRecordPerPhrase) {
    TempDir dir;
    ScriptedService service;
    dir.Write("end.txt", "a\r\nb\r\nc\r\n");
    const std::string counted =
        "<p>\xD5\xD2\xB5\xBD\xCF\xE0\xB9\xD8" + kPages + "12" + kPiece + kTime + "</p>";
    const auto script = dir.Write("read.py", R"(import csv, json, sys
form, path = sys.argv[1], sys.argv[2]
with open(path, newline="", encoding="utf-8-sig") as f:  # the CSV's byte-order mark
    if form == "jsonl":
        rows = [json.loads(line) for line in f]
    elif form == "tsv":
        rows = list(csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE))
    else:
        rows = list(csv.DictReader(f))
print(json.dumps([[str(r["index"]), r["phrase"], r["outcome"], str(r["count"])] for r in rows]))
)");
    for (const std::string format : {"tsv", "csv", "jsonl"}) {
        service.pages = {{"a", counted}, {"b", std::nullopt}, {"c", "<p>none</p>"}};
        const std::vector<std::string> run = {"--host=" + service.host(), "-f", format, "-o",
                                              "out." + format};
        Process first(dir, run);
        EXPECT_EQ(first.Wait().status, 3) << first.err();
        service.pages["b"] = service.pages["c"] = counted;
        std::vector<std::string> retry = run;
        retry.push_back("--retry");
        Process again(dir, retry);
        EXPECT_EQ(again.Wait().status, 0) << again.err();

        const std::string command = "python3 " + script.string() + " " + format + " " +
                                    (dir.path() / ("out." + format)).string();
        const auto [rows, read] = OutputOf(command);
        EXPECT_TRUE(read);
        EXPECT_EQ(rows,
                  R"([["1", "a", "ok", "12"], ["2", "b", "ok", "12"], ["3", "c", "ok", "12"]])"
                  "\n")
            << format;
    }
}

TEST(BatchProcess, StandardInputAndExitStatuses) {
    TempDir dir;
    SignallingService service;
    dir.Write("phrases", "p1\np2");
    Process process(dir, {service.host(), "-f", "tsv", "-"}, (dir.path() / "phrases").string());
    EXPECT_EQ(process.Wait().status, 0);
    EXPECT_EQ(Records(process.out()), 2) << process.out();

    Process missing(dir, {service.host()});  // no end.txt here
    EXPECT_EQ(missing.Wait().status, 2);
    EXPECT_EQ(missing.err(), "phrasecount-batch: Cannot open file \"" + dir.path().string() +
                                 "/end.txt\". No such file or directory.\n");
    EXPECT_EQ(missing.out(), "");

    Process help(dir, {"--help"});
    EXPECT_EQ(help.Wait().status, 0);
    EXPECT_NE(help.out().find("--resume"), std::string::npos);
    for (const char* flag : {"--version", "-V"}) {
        Process version(dir, {flag});
        EXPECT_EQ(version.Wait().status, 0);
        EXPECT_EQ(version.out().rfind("phrasecount-batch ", 0), 0u) << version.out();
    }
    // Lines of the help fit 80 columns.
    std::istringstream lines(help.out());
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    Process usage(dir, {"--frobnicate"});
    EXPECT_EQ(usage.Wait().status, 2);
    EXPECT_NE(usage.err(), "");
}

}  // namespace
}  // namespace phrasecount
