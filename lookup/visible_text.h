#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace phrasecount {

// A run of a results page's text between two tags, and where it stands.
struct TextRun {
    std::string_view text;
    bool in_count_element = false;  // inside an element of class "nums" or "nums_text"
    bool highlighted = false;       // inside a highlight of the searched words
    bool after_highlight = false;   // a highlight closed before it in the same block
    bool block_start = false;       // a block (paragraph, cell, division...) starts before it
};

// A tag name in lower case, packed for quick comparison: its first 16 bytes and its length
// (names that long differ in their first 16 bytes on every real page).
struct TagName {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    std::size_t size = 0;

    constexpr void Add(char c) {
        const auto byte = static_cast<std::uint64_t>(
            static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
        if (size < 8)
            low |= byte << (8 * size);
        else if (size < 16)
            high |= byte << (8 * (size - 8));
        ++size;
    }
    constexpr bool operator==(const TagName&) const = default;
    constexpr bool operator<(const TagName& other) const {
        if (low != other.low) return low < other.low;
        if (high != other.high) return high < other.high;
        return size < other.size;
    }
};

// The runs of a page's text that a person reading it in a browser sees, in order. Never
// the content of a script, a style, a comment, the title, a text box, noscript, an iframe,
// a template, an SVG drawing's description, or an element that is hidden or not displayed
// (`hidden`, `display:none`, `visibility:hidden`), nor attribute values. Elements are
// scoped as a browser scopes them: an element's class holds until its end tag, or until
// the start tag that ends it implicitly (a new paragraph, cell, row or list item).
class VisibleText {
  public:
    explicit VisibleText(std::string_view page) : page_(page) {}

    // The next run; false at the end of the page.
    bool Next(TextRun& run);

  private:
    struct Open {
        TagName name;
        std::uint32_t kind;
        bool counts;
        bool hides;
        bool highlights;
        bool svg;
    };

    struct KnownKind {
        TagName name;
        std::uint32_t kind = 0;
        bool valid = false;
    };

    std::uint32_t Kind(const TagName& name);
    void StartTag(std::size_t open);
    void EndTag(std::size_t open);
    void Push(const Open& element);
    void PopThrough(std::size_t index);
    // Ends the nearest open element of one of `kinds`, unless one of `bounds` comes first.
    void CloseNearest(std::uint32_t kinds, std::uint32_t bounds);
    void BlockEdge();

    std::string_view page_;
    std::size_t at_ = 0;
    std::vector<Open> open_;
    std::array<KnownKind, 32> known_{};
    int counts_ = 0;
    int hides_ = 0;
    int highlights_ = 0;
    int svg_ = 0;
    bool after_highlight_ = false;
    bool block_start_ = true;
};

// The text of the page's own title element, the one in its head, without the blanks around
// it: not a title inside a script, a comment or an SVG drawing, nor one after the body has
// started. Empty when the page has none.
std::string_view PageTitle(std::string_view page);

}  // namespace phrasecount
