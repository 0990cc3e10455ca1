#pragma once

// The batch's one stop flag: a signal, a stopped fetch, a record that could not be kept or
// the service's verification pages set it; the run clears it when it starts.
namespace phrasecount::batch {

inline bool StopRequested = false;

inline void RequestStop() { StopRequested = true; }

}  // namespace phrasecount::batch
