// The built phrasecount-batch as a process, where the behaviour is the process's: what it
// links, its signals, its exit statuses, standard input. Each run takes the real pause of
// one second per phrase, so the lists are short.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/batch_support.h"

namespace phrasecount {
namespace {

using namespace std::chrono_literals;
using testing_support::ReadAll;
using testing_support::TempDir;

const char* const kProgram = PHRASECOUNT_BATCH_PROGRAM;

struct Exit {
    bool signalled = false;
    int status = -1;  // the exit status, or the signal
};

class Process {
  public:
    // Runs the program in `dir` with standard input from `input`, output and error to files.
    // Standard error goes to `error_path` when one is given (a terminal, say).
    Process(const TempDir& dir, const std::vector<std::string>& arguments,
            const std::string& input_path = "/dev/null", const std::string& error_path = "")
        : out_(dir.path() / "stdout"),
          err_(error_path.empty() ? dir.path() / "stderr" : std::filesystem::path(error_path)) {
        std::vector<std::string> args = {kProgram};
        args.insert(args.end(), arguments.begin(), arguments.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
            ::dup2(::open(input_path.c_str(), O_RDONLY), 0);
            ::dup2(::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
            ::dup2(error_path.empty() ? ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)
                                      : ::open(err_.c_str(), O_RDWR | O_NOCTTY),
                   2);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(kProgram, argv.data());
            ::_exit(127);
        }
    }
    ~Process() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }

    pid_t pid() const { return pid_; }
    Exit Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        if (WIFSIGNALED(status)) return {true, WTERMSIG(status)};
        return {false, WEXITSTATUS(status)};
    }
    std::string out() const { return ReadAll(out_); }
    std::string err() const { return ReadAll(err_); }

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
    FILE* ldd = ::popen((std::string("ldd ") + kProgram).c_str(), "r");
    ASSERT_NE(ldd, nullptr);
    std::string libraries;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, ldd) != nullptr) libraries += buffer;
    ASSERT_EQ(::pclose(ldd), 0);
    EXPECT_NE(libraries.find("libcurl"), std::string::npos) << libraries;
    for (const char* banned :
         {"libQt6Core", "libQt6Gui", "libQt6Widgets", "libX11", "libxcb", "libGL", "libEGL",
          "libOpenGL", "libwayland", "libxkbcommon", "libfontconfig", "libfreetype"})
        EXPECT_EQ(libraries.find(banned), std::string::npos) << banned << "\n" << libraries;
}

// The signal during the first phrase's fetch is taken at that phrase's event step: the
// next phrase is the last.
TEST(BatchProcess, SigintDuringAFetchEndsAfterTheNextPhraseWith130) {
    TempDir dir;
    SignallingService service;
    service.phrase = "p1";
    service.signals = {SIGINT};
    dir.Write("end.txt", "p1\r\np2\r\np3\r\np4\r\n");
    Process process(dir, {service.host(), "-f", "tsv"});
    service.pid = process.pid();
    const Exit exit = process.Wait();
    EXPECT_FALSE(exit.signalled);
    EXPECT_EQ(exit.status, 130) << process.err();
    EXPECT_EQ(Records(process.out()), 2) << process.out();
    // The fetch the signal came into went on: a page, without labels.
    EXPECT_NE(process.out().find("\n1\tp1\t\t\tok\n"), std::string::npos) << process.out();
}

// SIGTERM during the first pause is taken at the second phrase's event step: three phrases.
TEST(BatchProcess, SigtermDuringAPauseEndsTwoPhrasesLaterWith143) {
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
    EXPECT_EQ(Records(ReadAll(out)), 3) << ReadAll(out);
}

// A second signal ends the process at once: the records written before it stay.
TEST(BatchProcess, ASecondSignalEndsAtOnceKeepingTheRecords) {
    TempDir dir;
    SignallingService service;
    service.phrase = "p2";
    service.signals = {SIGINT, SIGINT};
    dir.Write("end.txt", "p1\r\np2\r\np3\r\n");
    Process process(dir, {service.host()});
    service.pid = process.pid();
    const Exit exit = process.Wait();
    EXPECT_FALSE(exit.signalled);
    EXPECT_EQ(exit.status, 130);
    // p1's record, and nothing of p2, whose fetch the second signal cut short.
    EXPECT_EQ(process.out().substr(0, 5), "p1:\xCD\xF8") << process.out();
    EXPECT_EQ(process.out().find("p2"), std::string::npos) << process.out();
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
        "Cannot read standard input. It is larger than the 512 MiB a phrase list may have.\n");
    EXPECT_EQ(process.out(), "");
}

// On a terminal the progress line is redrawn in place after each phrase, and ends with the
// run; --quiet keeps it off.
TEST(BatchProcess, ProgressOnATerminalOnly) {
    TempDir dir;
    SignallingService service;
    dir.Write("end.txt", "p1\r\np2\r\n");
    for (const bool quiet : {false, true}) {
        const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(terminal, 0);
        ASSERT_EQ(::grantpt(terminal), 0);
        ASSERT_EQ(::unlockpt(terminal), 0);
        std::vector<std::string> args = {service.host(), "-o", "out"};
        if (quiet) args.push_back("--quiet");
        Process process(dir, args, "/dev/null", ::ptsname(terminal));
        EXPECT_EQ(process.Wait().status, 0);
        std::string shown;
        char buffer[4096];
        for (;;) {
            pollfd ready{terminal, POLLIN, 0};
            if (::poll(&ready, 1, 200) <= 0) break;
            const ssize_t got = ::read(terminal, buffer, sizeof buffer);
            if (got <= 0) break;
            shown.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(terminal);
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

TEST(BatchProcess, StandardInputAndExitStatuses) {
    TempDir dir;
    SignallingService service;
    dir.Write("phrases", "p1\np2");
    Process process(dir, {service.host(), "-f", "tsv", "-"}, (dir.path() / "phrases").string());
    EXPECT_EQ(process.Wait().status, 0);
    EXPECT_EQ(Records(process.out()), 2) << process.out();

    Process missing(dir, {service.host()});  // no end.txt here
    EXPECT_EQ(missing.Wait().status, 2);
    EXPECT_EQ(missing.err(), "Cannot open file \"" + dir.path().string() +
                                 "/end.txt\". No such file or directory.\n");
    EXPECT_EQ(missing.out(), "");

    Process help(dir, {"--help"});
    EXPECT_EQ(help.Wait().status, 0);
    EXPECT_NE(help.out().find("--resume"), std::string::npos);
    Process version(dir, {"--version"});
    EXPECT_EQ(version.Wait().status, 0);
    EXPECT_EQ(version.out().rfind("phrasecount-batch ", 0), 0u) << version.out();
    Process usage(dir, {"--frobnicate"});
    EXPECT_EQ(usage.Wait().status, 2);
    EXPECT_NE(usage.err(), "");
}

}  // namespace
}  // namespace phrasecount
