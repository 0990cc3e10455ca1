#include "progress.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "lookup/lookup_run.h"
#include "stop_signals.h"

namespace phrasecount::batch {
namespace {

std::string Duration(long long seconds) {
    char text[32];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                      seconds % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    return text;
}

void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote <= 0) return;  // the terminal is gone: the records matter, not this
        done += static_cast<std::size_t>(wrote);
    }
}

}  // namespace

Progress::Progress(int fd, bool shown, long long first, long long total)
    : fd_(fd), shown_(shown), first_(first), total_(total) {}

void Progress::PhraseDone(long long done, int failures) {
    if (!shown_) return;
    const Clock::time_point now = Clock::now();
    // A run without pauses would redraw faster than anyone reads.
    if (done < total_ && drawn_ && now - last_draw_ < std::chrono::milliseconds(100)) return;
    last_draw_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    // Each phrase costs its fetch and the pause after it; the pause of the phrase just done
    // is still to come.
    const long long this_run = done - first_;
    const double per_phrase =
        this_run > 0 ? (elapsed + kPauseMilliseconds / 1000.0) / static_cast<double>(this_run)
                     : 0.0;
    const double left = per_phrase * static_cast<double>(total_ - done);
    char head[96];
    std::snprintf(head, sizeof head, "\rphrase %lld of %lld, %d failed, ", done, total_, failures);
    WriteAll(fd_, std::string(head) + Duration(static_cast<long long>(elapsed)) + " elapsed, " +
                      Duration(static_cast<long long>(left + 0.5)) + " left\x1b[K");
    drawn_ = true;
    StopSignals::SetProgressShown(true);
}

void Progress::Clear() {
    if (!drawn_) return;
    WriteAll(fd_, "\r\x1b[K");
    drawn_ = false;
    StopSignals::SetProgressShown(false);
}

void Progress::Finish() {
    if (!drawn_) return;
    WriteAll(fd_, "\n");
    drawn_ = false;
    StopSignals::SetProgressShown(false);
}

}  // namespace phrasecount::batch
