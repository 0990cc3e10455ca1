#include "run_elements.h"

#include <algorithm>

#include "lookup/lookup_run.h"
#include "platform/stop_requests.h"
#include "platform/terminal.h"
#include "stop_flag.h"

namespace phrasecount::batch {

void SignalEvents::ProcessMessages() {
    if (taken_ == 0 && StopRequests::Received() != 0) {
        taken_ = StopRequests::Received();
        RequestStop();
    }
}

void ProgressPause::Sleep(int milliseconds) {
    if (!shown_) return pause_.Sleep(milliseconds);
    for (int left = milliseconds; left > 0; left -= kSlice) {
        pause_.Sleep(std::min(left, kSlice));
        if (ResizeNotice::Take()) progress_.Redraw();
    }
}

}  // namespace phrasecount::batch
