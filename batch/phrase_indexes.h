#pragma once

#include <cstddef>
#include <vector>

namespace phrasecount::batch {

// The phrases of the list a run looks up, as 0-based indexes in list order: the whole list
// or its rest is one stretch and costs nothing per phrase, as a list of millions needs.
class PhraseIndexes {
  public:
    // Adds the phrases from `first` up to `end`, after every one added before.
    void Add(std::size_t first, std::size_t end);
    std::size_t size() const { return size_; }
    // The list index of the run's phrase `i`.
    std::size_t operator[](std::size_t i) const;

  private:
    struct Stretch {
        std::size_t first;
        std::size_t before;  // run phrases in the stretches before this one
    };
    std::vector<Stretch> stretches_;
    std::size_t size_ = 0;
    std::size_t end_ = 0;  // of the last stretch
};

}  // namespace phrasecount::batch
