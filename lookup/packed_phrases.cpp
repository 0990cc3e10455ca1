#include "packed_phrases.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "phrase_file.h"

namespace phrasecount {
namespace {

constexpr std::size_t kMostBytes = std::numeric_limits<std::uint32_t>::max();

}  // namespace

std::string_view PackedPhrases::operator[](std::size_t index) const {
    const std::size_t start = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(bytes_).substr(start, ends_[index] - start);
}

void PackedPhrases::Add(std::string_view phrase) {
    if (phrase.size() > kMostBytes - bytes_.size())
        throw std::length_error("a phrase list holds 4 GiB at most");
    ends_.push_back(static_cast<std::uint32_t>(bytes_.size() + phrase.size()));
    try {
        bytes_.append(phrase);
    } catch (...) {
        ends_.pop_back();
        throw;
    }
}

bool PackedPhrases::AddText(std::string text, std::size_t most) {
    const bool in_place = ends_.empty() && text.size() <= kMostBytes;
    if (in_place) {
        bytes_ = std::move(text);
        // Room for every end at once, when there is: no copies of a growing list of them.
        try {
            ends_.reserve(std::min(CountPhrases(bytes_), most));
        } catch (const std::bad_alloc&) {
        }
    }
    // In place, each phrase moves down over the line breaks before it. Only bytes already
    // passed are written, so the walk reads the text as it was.
    std::size_t end = 0;
    bool whole = true;
    try {
        ForEachPhrase(in_place ? std::string_view(bytes_) : std::string_view(text),
                      [&](std::string_view phrase) {
                          if (!whole || ends_.size() >= most) {
                              whole = false;
                          } else if (!in_place) {
                              Add(phrase);
                          } else {
                              ends_.push_back(static_cast<std::uint32_t>(end + phrase.size()));
                              std::memmove(bytes_.data() + end, phrase.data(), phrase.size());
                              end += phrase.size();
                          }
                      });
    } catch (const std::bad_alloc&) {
        whole = false;
    } catch (const std::length_error&) {
        whole = false;
    }
    if (in_place) bytes_.resize(end);
    return whole;
}

void PackedPhrases::Clear() {
    std::string().swap(bytes_);
    std::vector<std::uint32_t>().swap(ends_);
}

}  // namespace phrasecount
