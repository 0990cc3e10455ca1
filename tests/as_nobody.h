#pragma once

// Users and fork are POSIX's; on Windows the cases that need them are not built.
#ifndef _WIN32

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>

namespace phrasecount::testing_support {

// Root reads every file, so a case about what the system refuses must run as someone else.
// Run as root, `work` runs in a forked child that has become the user nobody with no
// groups (what `setpriv --reuid=nobody --regid=nogroup --clear-groups` does), and the text
// it returns comes back through a pipe. Run as anyone else, `work` runs here. A child that
// cannot drop its rights or dies gives a text that says so, which no case expects.
template <class Work>
std::string AsUnprivileged(Work&& work) {
    if (::geteuid() != 0) return work();
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) return "<no user nobody>";
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    int ends[2];
    if (::pipe(ends) != 0) return "<no pipe>";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        std::string text = "<could not become nobody>";
        if (::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0) {
            text = work();
        }
        for (std::size_t at = 0; at < text.size();) {
            const ssize_t n = ::write(ends[1], text.data() + at, text.size() - at);
            if (n <= 0) ::_exit(1);
            at += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string text;
    std::array<char, 4096> buffer;
    for (ssize_t n; (n = ::read(ends[0], buffer.data(), buffer.size())) > 0;) {
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(ends[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return "<the child failed>";
    }
    return text;
}

}  // namespace phrasecount::testing_support

#endif
