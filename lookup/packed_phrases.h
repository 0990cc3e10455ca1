#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace phrasecount {

// A list of phrases kept end to end in one block of bytes, with where each ends: some
// 17 bytes a phrase for a million short phrases, where a std::string apiece takes 32, and a
// block of the heap besides for each one longer than 15 bytes. A phrase may hold any byte.
class PackedPhrases {
  public:
    PackedPhrases() = default;
    PackedPhrases(const PackedPhrases&) = delete;
    PackedPhrases& operator=(const PackedPhrases&) = delete;
    ~PackedPhrases() { Clear(); }

    std::size_t size() const { return count_; }
    std::string_view operator[](std::size_t index) const;

    // Throws std::bad_alloc, and std::length_error once the bytes would pass 4 GiB.
    void Add(std::string_view phrase);
    // Empties the list and gives its memory back.
    void Clear();

  private:
    // Both blocks grow by realloc, which moves a large block's pages instead of copying
    // them (mremap on Linux): a new vector's or string's copy would touch every page of a
    // million phrases twice on the way, and that was a fifth of the window's start-up.
    char* bytes_ = nullptr;
    std::size_t byte_count_ = 0;
    std::size_t byte_capacity_ = 0;
    std::uint32_t* ends_ = nullptr;
    std::size_t count_ = 0;
    std::size_t end_capacity_ = 0;
};

}  // namespace phrasecount
