#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace phrasecount {

// A list of phrases kept end to end in one string, with where each ends: some 17 bytes a
// phrase for a million short phrases, where a std::string apiece takes 32, and a block of
// the heap besides for each one longer than 15 bytes. A phrase may hold any byte.
class PackedPhrases {
  public:
    std::size_t size() const { return ends_.size(); }
    std::string_view operator[](std::size_t index) const;

    // Throws std::bad_alloc, and std::length_error once the bytes would pass 4 GiB.
    void Add(std::string_view phrase);
    // Adds the phrases of a phrase file's text (ForEachPhrase's rules), as many as there
    // are up to `most` in all. An empty list takes the text's own bytes, its line breaks
    // squeezed out in place, so that a million phrases are not copied on the way. False
    // when it stopped short, at `most` or when memory ran out; the phrases added stay.
    bool AddText(std::string text, std::size_t most);
    // Empties the list and gives its memory back.
    void Clear();

  private:
    std::string bytes_;
    std::vector<std::uint32_t> ends_;
};

}  // namespace phrasecount
