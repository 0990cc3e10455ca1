#include "list_bytes.h"

#include <cstddef>
#include <cstdio>

#include "gbk/from_utf8.h"

namespace phrasecount::batch {
namespace {

// The encoding a byte-order mark at the start announces, as iconv names it; empty for none.
// UTF-32's little-endian mark begins with UTF-16's, so it is looked for first.
std::string_view MarkedEncoding(std::string_view text) {
    using namespace std::string_view_literals;
    if (text.starts_with("\xFF\xFE\0\0"sv) || text.starts_with("\0\0\xFE\xFF"sv)) return "UTF-32";
    if (text.starts_with("\xFF\xFE"sv) || text.starts_with("\xFE\xFF"sv)) return "UTF-16";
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

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

std::string Head(const std::string& source) {
    return "Cannot use " + source + " as a phrase list. ";
}

// U+XXXX, as Unicode's charts name a character.
std::string CodePoint(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

}  // namespace

Result<std::string> ListAsGbk(std::string text, ListEncoding encoding, const std::string& source) {
    const bool marked = text.starts_with(kUtf8Mark);
    if (encoding == ListEncoding::Gbk) {
        if (marked)
            return Fail(Head(source) +
                        "It is UTF-8 text (it starts with a UTF-8 byte-order mark), not GBK: "
                        "give --encoding utf-8, or convert it first, as with iconv -f UTF-8 -t "
                        "GBK");
        if (IsUtf8BeyondAscii(text) && !IsGbkText(text))
            return Fail(Head(source) +
                        "It reads as UTF-8 text, not as GBK text: give --encoding utf-8, or "
                        "convert it first, as with iconv -f UTF-8 -t GBK");
        return text;
    }
    const std::string_view utf8 = std::string_view(text).substr(marked ? kUtf8Mark.size() : 0);
    Result<std::string, Utf8ToGbkStop> gbk = Utf8ToGbk(utf8);
    if (gbk) return std::move(*gbk);
    const Utf8ToGbkStop& stop = gbk.error();
    const std::string line = std::to_string(LineOf(utf8, stop.offset));
    if (stop.character == 0)
        return Fail(Head(source) + "Its line " + line + " is not UTF-8 text (byte " +
                    std::to_string(stop.offset + 1 + (marked ? kUtf8Mark.size() : 0)) +
                    "), which --encoding utf-8 says it is");
    return Fail(Head(source) + "Its line " + line + " holds " + CodePoint(stop.character) +
                ", a character that GBK lacks, so the search service cannot be asked for it");
}

Result<void> NulByteRefusal(std::string_view text, const std::string& source) {
    const std::size_t nul = text.find('\0');
    if (nul == std::string_view::npos) return {};
    const std::string head = Head(source);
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
