#pragma once

#include <cstddef>
#include <string_view>

// GBK's byte rules, the one place the window, the panes and phrasecount-batch take them
// from. No toolkit, so a second toolkit's controls and the batch (which has none) share it.
namespace phrasecount {

// A byte that starts a two-byte character when a valid trail byte follows. Any other byte
// ends whatever character it belongs to, so a text cut just after it decodes in two parts to
// exactly what it decodes to whole.
constexpr bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// A byte that completes a two-byte character after a lead byte.
constexpr bool IsGbkTrailByte(unsigned char byte) {
    return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

// Whether a two-byte character (a lead and a trail byte) starts at `at`.
constexpr bool IsGbkPairAt(std::string_view bytes, std::size_t at) {
    return at + 1 < bytes.size() && IsGbkLeadByte(static_cast<unsigned char>(bytes[at])) &&
           IsGbkTrailByte(static_cast<unsigned char>(bytes[at + 1]));
}

// The longest start of the text that ends between two characters and holds at most
// `max_bytes` bytes.
std::string_view GbkPrefix(std::string_view bytes, std::size_t max_bytes);

}  // namespace phrasecount
