#pragma once

#include <chrono>

namespace phrasecount::toolkit {

// Qt connects to the session bus on first use and waits for the bus to answer, with no
// bound while it authenticates: the accessibility bridge does it while the window is
// built, the task-bar progress on a run's first phrase. A bus that accepts connections
// and never answers (a stopped or swamped daemon, a stale address) would hold the program
// there for good.
//
// Connects to the session bus as Qt would, in a child process so that a connection that
// never completes can be abandoned; whether it finished within `limit`, connected or
// refused. Call it before any thread is started.
bool SessionBusAnswersWithin(std::chrono::milliseconds limit);

// Makes every later session-bus connection of this process fail at once, as if there were
// no session bus. Call it before any thread is started.
void DisownSessionBus();

}  // namespace phrasecount::toolkit
