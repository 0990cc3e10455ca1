#pragma once

#include <chrono>

namespace phrasecount {

// Runs `attempt` in a child process of its own, so that an attempt that never completes
// (a connection to a service that accepts and never answers) can be abandoned: the child is
// killed at the limit, and dies with this process if that goes first. Whether the attempt
// finished within `limit`, whatever it returned. When no child can be started (or on a
// system without fork, Windows), there is no telling: true. Call it before any thread is
// started.
bool AttemptFinishesWithin(std::chrono::milliseconds limit, bool (*attempt)());

// Sets an environment variable of this process. Call it before any thread is started.
void SetEnvironmentVariable(const char* name, const char* value);

}  // namespace phrasecount
