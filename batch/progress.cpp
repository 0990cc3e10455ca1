#include "progress.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lookup/lookup_run.h"
#include "platform/stop_requests.h"
#include "platform/terminal.h"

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

bool TerminalTakesEscapes() {
    const char* term = std::getenv("TERM");
    return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

}  // namespace

Progress::Progress(int fd, bool shown, long long first, long long total)
    : fd_(fd), shown_(shown), escapes_(TerminalTakesEscapes()), first_(first), total_(total) {}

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
    std::snprintf(head, sizeof head, "phrase %lld of %lld, %d failed, ", done, total_, failures);
    Draw(std::string(head) + Duration(static_cast<long long>(elapsed)) + " elapsed, " +
         Duration(static_cast<long long>(left + 0.5)) + " left");
}

void Progress::Redraw() {
    if (drawn_) Draw(line_);
}

void Progress::Draw(const std::string& line) {
    line_ = line;
    // The last column stays free: a row filled to its end moves some terminals' cursor to
    // the next row, and "\r" would then redraw below the line instead of over it.
    const int columns = TerminalColumns(fd_);
    std::string shown = columns > 1 && line.size() >= static_cast<std::size_t>(columns)
                            ? line.substr(0, static_cast<std::size_t>(columns - 1))
                            : line;
    std::string text = "\r" + shown;
    if (!escapes_ && drawn_ && drawn_width_ > shown.size()) {
        const std::size_t blanks = drawn_width_ - shown.size();
        text += std::string(blanks, ' ') + std::string(blanks, '\b');
    }
    (void)WriteAll(fd_, text);  // a terminal that is gone is no matter: the records are
    EraseRest();
    drawn_ = true;
    drawn_width_ = shown.size();
    StopRequests::SetLineOpen(true);
}

// A console is told through its own calls; a terminal by its sequence, where it takes one
// (the blanks of Draw and Clear cover the rest where it does not).
void Progress::EraseRest() {
    if (!EraseRestOfConsoleRow(fd_) && escapes_) (void)WriteAll(fd_, "\x1b[K");
}

void Progress::Clear() {
    if (!drawn_) return;
    (void)WriteAll(fd_,
                   escapes_ ? std::string("\r") : "\r" + std::string(drawn_width_, ' ') + "\r");
    EraseRest();
    drawn_ = false;
    drawn_width_ = 0;
    StopRequests::SetLineOpen(false);
}

void Progress::Finish() {
    if (!drawn_) return;
    (void)WriteAll(fd_, "\n");
    drawn_ = false;
    drawn_width_ = 0;
    StopRequests::SetLineOpen(false);
}

}  // namespace phrasecount::batch
