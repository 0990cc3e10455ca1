#include "page_count.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

namespace phrasecount {
namespace {

// One way of saying it: the words before the number and the unit after it.
struct Wording {
    std::string_view head;
    std::string_view unit;
};

// The labels' words in one encoding.
struct Words {
    std::array<std::string_view, 2> lead_ins;  // 百度为您, 百度一下，
    std::string_view about;                    // 约
    std::array<Wording, 3> forms;
};

constexpr Words kGbk = {
    {"\xB0\xD9\xB6\xC8\xCE\xAA\xC4\xFA", "\xB0\xD9\xB6\xC8\xD2\xBB\xCF\xC2\xA3\xAC"},
    "\xD4\xBC",
    {{
        {"\xD5\xD2\xB5\xBD\xCF\xE0\xB9\xD8\xCD\xF8\xD2\xB3", "\xC6\xAA"},  // 找到相关网页 篇
        {"\xD5\xD2\xB5\xBD\xCF\xE0\xB9\xD8\xBD\xE1\xB9\xFB", "\xB8\xF6"},  // 找到相关结果 个
        {"\xB7\xB5\xBB\xD8\xC1\xCB",
         "\xC6\xAA\xCF\xE0\xB9\xD8\xCD\xF8\xD2\xB3"},  // 返回了 篇相关网页
    }},
};

constexpr Words kUtf8 = {
    {"\xE7\x99\xBE\xE5\xBA\xA6\xE4\xB8\xBA\xE6\x82\xA8",
     "\xE7\x99\xBE\xE5\xBA\xA6\xE4\xB8\x80\xE4\xB8\x8B\xEF\xBC\x8C"},
    "\xE7\xBA\xA6",
    {{
        {"\xE6\x89\xBE\xE5\x88\xB0\xE7\x9B\xB8\xE5\x85\xB3\xE7\xBD\x91\xE9\xA1\xB5",
         "\xE7\xAF\x87"},
        {"\xE6\x89\xBE\xE5\x88\xB0\xE7\x9B\xB8\xE5\x85\xB3\xE7\xBB\x93\xE6\x9E\x9C",
         "\xE4\xB8\xAA"},
        {"\xE8\xBF\x94\xE5\x9B\x9E\xE4\xBA\x86",
         "\xE7\xAF\x87\xE7\x9B\xB8\xE5\x85\xB3\xE7\xBD\x91\xE9\xA1\xB5"},
    }},
};

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[i]) != prefix[i]) return false;
    return true;
}

std::string_view SkipBlanks(std::string_view text) {
    for (;;) {
        if (!text.empty() &&
            (text[0] == ' ' || text[0] == '\t' || text[0] == '\r' || text[0] == '\n'))
            text.remove_prefix(1);
        else if (StartsWithNoCase(text, "&nbsp;"))
            text.remove_prefix(6);
        else
            return text;
    }
}

// "4,710,000" and what follows it: the digits with the separators dropped; a separator
// stands only between digits.
std::optional<std::uint64_t> ReadNumber(std::string_view& text) {
    std::string digits;
    std::size_t end = 0;
    while (end < text.size() &&
           (IsDigit(text[end]) ||
            (text[end] == ',' && end > 0 && end + 1 < text.size() && IsDigit(text[end + 1])))) {
        if (text[end] != ',') digits += text[end];
        ++end;
    }
    std::uint64_t number = 0;
    const auto [ptr, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (digits.empty() || error != std::errc() || ptr != digits.data() + digits.size())
        return std::nullopt;
    text.remove_prefix(end);
    return number;
}

// Most runs of a page's text start with no label: told by their first byte, without
// comparing every form.
bool MayStartLabel(std::string_view text, const Words& words) {
    if (text.empty()) return false;
    for (const std::string_view lead_in : words.lead_ins)
        if (text[0] == lead_in[0]) return true;
    for (const Wording& form : words.forms)
        if (text[0] == form.head[0]) return true;
    return false;
}

std::optional<std::uint64_t> LabelIn(std::string_view text, const Words& words) {
    if (!MayStartLabel(text, words)) return std::nullopt;
    for (const std::string_view lead_in : words.lead_ins) {
        if (text.starts_with(lead_in)) {
            text.remove_prefix(lead_in.size());
            break;
        }
    }
    for (const Wording& form : words.forms) {
        if (!text.starts_with(form.head)) continue;
        std::string_view rest = text.substr(form.head.size());
        if (rest.starts_with(words.about)) rest.remove_prefix(words.about.size());
        rest = SkipBlanks(rest);
        const std::optional<std::uint64_t> number = ReadNumber(rest);
        if (number && SkipBlanks(rest).starts_with(form.unit)) return number;
    }
    return std::nullopt;
}

// The count a run of text starts with, in either encoding.
std::optional<std::uint64_t> LabelAtStart(std::string_view text) {
    text = SkipBlanks(text);
    if (auto number = LabelIn(text, kGbk)) return number;
    return LabelIn(text, kUtf8);
}

// Where the tag that starts at `open` ends, past its '>'; a '>' inside a quoted attribute
// value does not end it.
std::size_t TagEnd(std::string_view page, std::size_t open) {
    char quote = 0;
    for (std::size_t i = open + 1; i < page.size(); ++i) {
        const char c = page[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return page.size();
}

std::string TagName(std::string_view tag) {
    std::string name;
    for (std::size_t i = 1; i < tag.size(); ++i) {
        const char c = Lower(tag[i]);
        if (!((c >= 'a' && c <= 'z') || IsDigit(c))) break;
        name += c;
    }
    return name;
}

// The value of the tag's class attribute; empty when it has none.
std::string_view ClassOf(std::string_view tag) {
    for (std::size_t at = 0; (at = tag.find("class", at)) != std::string_view::npos; at += 5) {
        if (at == 0 || (tag[at - 1] != ' ' && tag[at - 1] != '\t' && tag[at - 1] != '\n')) continue;
        std::string_view rest = SkipBlanks(tag.substr(at + 5));
        if (!rest.starts_with('=')) continue;
        rest = SkipBlanks(rest.substr(1));
        if (rest.starts_with('"') || rest.starts_with('\'')) {
            const std::size_t close = rest.find(rest[0], 1);
            return rest.substr(1, close == std::string_view::npos ? rest.npos : close - 1);
        }
        return rest.substr(0, rest.find_first_of(" \t\r\n>"));
    }
    return {};
}

bool IsCountElement(std::string_view classes) {
    while (!classes.empty()) {
        classes = SkipBlanks(classes);
        const std::size_t end = classes.find_first_of(" \t\r\n");
        const std::string_view name = classes.substr(0, end);
        if (name == "nums" || name == "nums_text") return true;
        if (end == std::string_view::npos) break;
        classes.remove_prefix(end);
    }
    return false;
}

// Past the element's closing tag; its content is no text a reader sees as the page's.
std::size_t SkipElement(std::string_view page, std::size_t from, std::string_view name) {
    const std::string close = "</" + std::string(name);
    for (std::size_t at = page.find('<', from); at != std::string_view::npos;
         at = page.find('<', at + 1)) {
        if (StartsWithNoCase(page.substr(at), close)) return TagEnd(page, at);
    }
    return page.size();
}

}  // namespace

std::optional<std::uint64_t> PageCount(std::string_view page) {
    std::optional<std::uint64_t> first;
    std::string_view element_class;  // of the innermost element opened so far
    std::size_t at = 0;
    while (at < page.size()) {
        if (page[at] != '<') {
            const std::size_t next = std::min(page.find('<', at), page.size());
            const std::string_view text = SkipBlanks(page.substr(at, next - at));
            // Every label starts with a double-byte character; most text does not.
            if (!text.empty() && static_cast<unsigned char>(text[0]) >= 0x80) {
                if (const auto number = LabelAtStart(text)) {
                    if (IsCountElement(element_class)) return number;
                    if (!first) first = number;
                }
            }
            at = next;
            continue;
        }
        const char kind = at + 1 < page.size() ? page[at + 1] : '\0';
        if (kind == '!' && page.substr(at).starts_with("<!--")) {
            const std::size_t close = page.find("-->", at + 4);
            at = close == std::string_view::npos ? page.size() : close + 3;
            continue;
        }
        const std::size_t end = TagEnd(page, at);
        const std::string_view tag = page.substr(at, end - at);
        at = end;
        if (kind == '/' || kind == '!' || kind == '?') continue;
        const std::string name = TagName(tag);
        if (name.size() >= 5 &&
            (name == "script" || name == "style" || name == "title" || name == "textarea")) {
            at = SkipElement(page, at, name);
        } else if (!name.empty()) {
            element_class = ClassOf(tag);
        }
    }
    return first;
}

}  // namespace phrasecount
