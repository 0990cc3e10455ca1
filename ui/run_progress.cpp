#include "run_progress.h"

#include "ui/controls.h"

namespace phrasecount {

RunProgress::Run::Run(RunProgress& progress) : progress_(progress) { ++progress_.depth_; }

RunProgress::Run::~Run() {
    if (--progress_.depth_ > 0 || !progress_.shown_) return;
    progress_.shown_ = false;
    try {
        progress_.entry_.Clear();
    } catch (...) {
        // Out of memory while the run unwinds: a stale bar is the lesser harm.
    }
}

void RunProgress::Run::PhraseStarted(int index, int count) {
    progress_.entry_.Show(static_cast<double>(index) / count);
    progress_.shown_ = true;
}

}  // namespace phrasecount
