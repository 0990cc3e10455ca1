#pragma once

#include <string>

#include "result.h"

// One writer at a time for a file of records: a second program that took the same file
// would write its records among the first one's.
namespace phrasecount {

// Why a file cannot be taken: it could not be opened, or another program holds it.
struct OutputLockError {
    bool held = false;   // another program holds it; `reason` says which one
    std::string reason;  // the system's, or who holds it
};

// A file taken for this process until the lock is destroyed (or the process ends, however
// it ends). Other programs may still read the file.
class OutputLock {
  public:
    OutputLock() = default;
    ~OutputLock();
    OutputLock(OutputLock&& other) noexcept;
    OutputLock& operator=(OutputLock&& other) noexcept;
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;

    // Takes the file, making it (empty) when it is not there, but never changing what it
    // holds. Fails at once, without waiting, when another program holds it.
    static Result<OutputLock, OutputLockError> Take(const std::string& path);

    // Lets a program refused the file learn which process holds it. The system forgets that
    // whenever this process closes any descriptor of the file, so it is said again after
    // such a close (reading the file, say).
    void Announce();

  private:
    void Release();
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

}  // namespace phrasecount
