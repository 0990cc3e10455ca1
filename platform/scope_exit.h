#pragma once

#include <utility>

namespace phrasecount {

// Runs `undo` when the scope ends, however it ends: the one way to take a step back (a
// descriptor closed, a list's drawing given back, a working folder left).
template <class Undo>
class [[nodiscard]] ScopeExit {
  public:
    explicit ScopeExit(Undo undo) : undo_(std::move(undo)) {}
    ~ScopeExit() { undo_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

  private:
    Undo undo_;
};

}  // namespace phrasecount
