#include "run_progress.h"

namespace phrasecount {

RunProgress::Phrases::Phrases(RunProgress& progress, const PhraseSource& list)
    : progress_(progress), list_(list) {
    ++progress_.depth_;
}

RunProgress::Phrases::~Phrases() {
    if (--progress_.depth_ > 0 || !progress_.shown_) return;
    progress_.shown_ = false;
    try {
        progress_.entry_.Clear();
    } catch (...) {
        // Out of memory while the run unwinds: a stale bar is the lesser harm.
    }
}

int RunProgress::Phrases::Count() const { return list_.Count(); }

std::string RunProgress::Phrases::Item(int index) const {
    // The list never changes during a run, so its count now is the run's phrase count.
    const int count = list_.Count();
    if (count > 0) {
        progress_.entry_.Show(static_cast<double>(index) / count);
        progress_.shown_ = true;
    }
    return list_.Item(index);
}

}  // namespace phrasecount
