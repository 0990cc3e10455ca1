#include "phrase_indexes.h"

#include <algorithm>

namespace phrasecount::batch {

void PhraseIndexes::Add(std::size_t first, std::size_t end) {
    if (end <= first) return;
    if (stretches_.empty() || first != end_) stretches_.push_back({first, size_});
    size_ += end - first;
    end_ = end;
}

std::size_t PhraseIndexes::operator[](std::size_t i) const {
    const auto after = std::upper_bound(
        stretches_.begin(), stretches_.end(), i,
        [](std::size_t index, const Stretch& stretch) { return index < stretch.before; });
    const Stretch& stretch = *(after - 1);
    return stretch.first + (i - stretch.before);
}

}  // namespace phrasecount::batch
