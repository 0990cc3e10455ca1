#include "packed_phrases.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace phrasecount {
namespace {

// Makes room for `needed` items of `size` bytes in `block`, growing it by half at least.
template <class T>
void Reserve(T*& block, std::size_t& capacity, std::size_t needed) {
    if (needed <= capacity) return;
    std::size_t grown = capacity + capacity / 2;
    if (grown < needed) grown = needed;
    if (grown < 4096 / sizeof(T)) grown = 4096 / sizeof(T);
    void* moved = std::realloc(block, grown * sizeof(T));
    if (moved == nullptr) throw std::bad_alloc();
    block = static_cast<T*>(moved);
    capacity = grown;
}

}  // namespace

std::string_view PackedPhrases::operator[](std::size_t index) const {
    const std::size_t start = index == 0 ? 0 : ends_[index - 1];
    return {bytes_ + start, ends_[index] - start};
}

void PackedPhrases::Add(std::string_view phrase) {
    if (phrase.size() > std::numeric_limits<std::uint32_t>::max() - byte_count_)
        throw std::length_error("a phrase list holds 4 GiB at most");
    Reserve(ends_, end_capacity_, count_ + 1);
    Reserve(bytes_, byte_capacity_, byte_count_ + phrase.size());
    if (!phrase.empty()) std::memcpy(bytes_ + byte_count_, phrase.data(), phrase.size());
    byte_count_ += phrase.size();
    ends_[count_++] = static_cast<std::uint32_t>(byte_count_);
}

void PackedPhrases::Clear() {
    std::free(bytes_);
    std::free(ends_);
    bytes_ = nullptr;
    ends_ = nullptr;
    byte_count_ = byte_capacity_ = count_ = end_capacity_ = 0;
}

}  // namespace phrasecount
