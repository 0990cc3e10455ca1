#include "progress.h"

#include <cstdio>
#include <string>

#include "lookup/lookup_run.h"
#include "platform/console.h"
#include "platform/stop_requests.h"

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

// A terminal that is gone is no matter: the records are, not this line.
void Draw(int fd, const std::string& text) { WriteAll(fd, text); }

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
    Draw(fd_, std::string(head) + Duration(static_cast<long long>(elapsed)) + " elapsed, " +
                  Duration(static_cast<long long>(left + 0.5)) + " left\x1b[K");
    drawn_ = true;
    StopRequests::SetLineOpen(true);
}

void Progress::Clear() {
    if (!drawn_) return;
    Draw(fd_, "\r\x1b[K");
    drawn_ = false;
    StopRequests::SetLineOpen(false);
}

void Progress::Finish() {
    if (!drawn_) return;
    Draw(fd_, "\n");
    drawn_ = false;
    StopRequests::SetLineOpen(false);
}

}  // namespace phrasecount::batch
