#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/result.h"

namespace phrasecount::net {

// The addresses a host name stands for, numeric ("127.0.0.1", "::1"), in the order the
// system prefers them, or why there are none. It may block for as long as the system's
// resolver likes.
using LookUp = std::function<Result<std::vector<std::string>>(const std::string& name)>;

// The system's resolver (getaddrinfo).
Result<std::vector<std::string>> SystemLookUp(const std::string& name);

// One look-up that the caller may stop waiting for. The system's resolver cannot be
// cancelled, and one that never answers must hold neither a stop nor the next look-up nor
// the program's end: each look-up runs on a thread of its own, which is left to finish (and
// forget its answer) by itself when nobody waits any more.
class PendingLookUp {
  public:
    using Clock = std::chrono::steady_clock;

    PendingLookUp(LookUp look_up, std::string name);
    ~PendingLookUp();
    PendingLookUp(const PendingLookUp&) = delete;
    PendingLookUp& operator=(const PendingLookUp&) = delete;

    // The answer, when it comes by `until`; nothing when it has not come by then.
    std::optional<Result<std::vector<std::string>>> WaitUntil(Clock::time_point until);

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace phrasecount::net
