#include "list_bytes.h"

#include <cstddef>

namespace phrasecount::batch {
namespace {

bool StartsWith(std::string_view text, std::string_view head) {
    return text.substr(0, head.size()) == head;
}

// The encoding a byte-order mark at the start announces, as iconv names it; empty for none.
// UTF-32's little-endian mark begins with UTF-16's, so it is looked for first.
std::string_view MarkedEncoding(std::string_view text) {
    using namespace std::string_view_literals;
    if (StartsWith(text, "\xFF\xFE\0\0"sv) || StartsWith(text, "\0\0\xFE\xFF"sv)) return "UTF-32";
    if (StartsWith(text, "\xFF\xFE"sv) || StartsWith(text, "\xFE\xFF"sv)) return "UTF-16";
    return {};
}

// The 1-based line of the byte at `offset`, by the phrase list's own line breaks: CR LF,
// a lone CR and a lone LF each end a line.
std::size_t LineOf(std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++line;
    }
    return line;
}

}  // namespace

Result<void> NulByteRefusal(std::string_view text, const std::string& source) {
    const std::size_t nul = text.find('\0');
    if (nul == std::string_view::npos) return {};
    const std::string head = "Cannot use " + source + " as a phrase list. ";
    if (const std::string_view encoding = MarkedEncoding(text); !encoding.empty()) {
        const std::string name(encoding);
        return Fail(head + "It is " + name + " text (it starts with a " + name +
                    " byte-order mark), not GBK: convert it first, as with iconv -f " + name +
                    " -t GBK");
    }
    // cmp's wording: bytes and lines counted from 1.
    return Fail(head + "Its byte " + std::to_string(nul + 1) + ", on line " +
                std::to_string(LineOf(text, nul)) +
                ", is a NUL, which no GBK text holds; the window would end the list there");
}

}  // namespace phrasecount::batch
