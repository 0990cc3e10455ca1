#include "page_count.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string>
#include <vector>

#include "visible_text.h"

namespace phrasecount {
namespace {

// One way of saying it: the words before the number and the unit after it.
struct Wording {
    std::string_view head;
    std::string_view unit;
};

// The labels' words in one encoding.
struct Words {
    bool gbk;
    std::array<std::string_view, 4> lead_ins;  // 百度为您, 百度一下, 很抱歉, 抱歉
    std::string_view about;                    // 约
    std::array<Wording, 4> forms;
    std::string_view none;                      // 没有找到
    std::array<std::string_view, 2> none_ends;  // 相关的网页, 相关的结果
    std::array<std::string_view, 5> breaks;     // ，。；！？
    std::string_view open_quote;                // “
    std::string_view close_quote;               // ”
};

constexpr Words kGbk = {
    true,
    {"\xB0\xD9\xB6\xC8\xCE\xAA\xC4\xFA", "\xB0\xD9\xB6\xC8\xD2\xBB\xCF\xC2",
     "\xBA\xDC\xB1\xA7\xC7\xB8", "\xB1\xA7\xC7\xB8"},
    "\xD4\xBC",
    {{
        {"\xD5\xD2\xB5\xBD\xCF\xE0\xB9\xD8\xCD\xF8\xD2\xB3", "\xC6\xAA"},  // 找到相关网页 篇
        {"\xD5\xD2\xB5\xBD\xCF\xE0\xB9\xD8\xBD\xE1\xB9\xFB", "\xB8\xF6"},  // 找到相关结果 个
        {"\xB7\xB5\xBB\xD8\xC1\xCB",
         "\xC6\xAA\xCF\xE0\xB9\xD8\xCD\xF8\xD2\xB3"},  // 返回了 篇相关网页
        {"\xCD\xF8\xD2\xB3\xD4\xBC", "\xC6\xAA"},      // 网页约 篇
    }},
    "\xC3\xBB\xD3\xD0\xD5\xD2\xB5\xBD",
    {"\xCF\xE0\xB9\xD8\xB5\xC4\xCD\xF8\xD2\xB3", "\xCF\xE0\xB9\xD8\xB5\xC4\xBD\xE1\xB9\xFB"},
    {"\xA3\xAC", "\xA1\xA3", "\xA3\xBB", "\xA3\xA1", "\xA3\xBF"},
    "\xA1\xB0",
    "\xA1\xB1",
};

constexpr Words kUtf8 = {
    false,
    {"\xE7\x99\xBE\xE5\xBA\xA6\xE4\xB8\xBA\xE6\x82\xA8",
     "\xE7\x99\xBE\xE5\xBA\xA6\xE4\xB8\x80\xE4\xB8\x8B", "\xE5\xBE\x88\xE6\x8A\xB1\xE6\xAD\x89",
     "\xE6\x8A\xB1\xE6\xAD\x89"},
    "\xE7\xBA\xA6",
    {{
        {"\xE6\x89\xBE\xE5\x88\xB0\xE7\x9B\xB8\xE5\x85\xB3\xE7\xBD\x91\xE9\xA1\xB5",
         "\xE7\xAF\x87"},
        {"\xE6\x89\xBE\xE5\x88\xB0\xE7\x9B\xB8\xE5\x85\xB3\xE7\xBB\x93\xE6\x9E\x9C",
         "\xE4\xB8\xAA"},
        {"\xE8\xBF\x94\xE5\x9B\x9E\xE4\xBA\x86",
         "\xE7\xAF\x87\xE7\x9B\xB8\xE5\x85\xB3\xE7\xBD\x91\xE9\xA1\xB5"},
        {"\xE7\xBD\x91\xE9\xA1\xB5\xE7\xBA\xA6", "\xE7\xAF\x87"},
    }},
    "\xE6\xB2\xA1\xE6\x9C\x89\xE6\x89\xBE\xE5\x88\xB0",
    {"\xE7\x9B\xB8\xE5\x85\xB3\xE7\x9A\x84\xE7\xBD\x91\xE9\xA1\xB5",
     "\xE7\x9B\xB8\xE5\x85\xB3\xE7\x9A\x84\xE7\xBB\x93\xE6\x9E\x9C"},
    {"\xEF\xBC\x8C", "\xE3\x80\x82", "\xEF\xBC\x9B", "\xEF\xBC\x81", "\xEF\xBC\x9F"},
    "\xE2\x80\x9C",
    "\xE2\x80\x9D",
};

// How far into its block, in bytes of text, a no-results statement may name the phrase
// before it ends: the service takes 38 characters of a phrase, the quotes and highlights
// around them add a few.
constexpr std::size_t kNoResultsReach = 400;

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
    for (;;) {
        if (at < text.size() &&
            (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
            ++at;
        else if (text.substr(at).starts_with("&nbsp;"))
            at += 6;
        else
            return at;
    }
}

std::string_view SkipBlanks(std::string_view text) { return text.substr(SkipBlanks(text, 0)); }

// "4,710,000" and what follows it: separators stand between groups of three digits, so
// "1,2,3" and "1234,567" are no number.
std::optional<std::uint64_t> ReadNumber(std::string_view& text) {
    std::size_t end = 0;
    while (end < text.size() && (IsDigit(text[end]) || text[end] == ',')) ++end;
    std::string digits;
    std::size_t group = 0;
    bool separated = false;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] != ',') {
            digits += text[i];
            ++group;
            continue;
        }
        if (group == 0 || (separated ? group != 3 : group > 3)) return std::nullopt;
        separated = true;
        group = 0;
    }
    if (group == 0 || (separated && group != 3)) return std::nullopt;
    std::uint64_t number = 0;
    const auto [ptr, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
    text.remove_prefix(end);
    return number;
}

enum class Said { kNothing, kCount, kNoResultsBegins };

struct Statement {
    Said said = Said::kNothing;
    std::uint64_t count = 0;
    std::size_t length = 0;  // of the words read, for a no-results statement
};

// A label that starts `text`: a count, or the words that begin a no-results statement.
Statement StatementAt(std::string_view text, const Words& words) {
    std::string_view rest = text;
    for (const std::string_view lead_in : words.lead_ins) {
        if (rest.starts_with(lead_in)) {
            rest.remove_prefix(lead_in.size());
            if (rest.starts_with(words.breaks[0])) rest.remove_prefix(words.breaks[0].size());
            rest = SkipBlanks(rest);
            break;
        }
    }
    for (const Wording& form : words.forms) {
        if (!rest.starts_with(form.head)) continue;
        std::string_view number_on = rest.substr(form.head.size());
        if (number_on.starts_with(words.about)) number_on.remove_prefix(words.about.size());
        number_on = SkipBlanks(number_on);
        const std::optional<std::uint64_t> number = ReadNumber(number_on);
        if (number && SkipBlanks(number_on).starts_with(form.unit))
            return {Said::kCount, *number, 0};
    }
    if (rest.starts_with(words.none))
        return {Said::kNoResultsBegins, 0, text.size() - rest.size() + words.none.size()};
    return {};
}

bool EndsNoResults(std::string_view text, const Words& words) {
    for (const std::string_view end : words.none_ends)
        if (text.find(end) != std::string_view::npos) return true;
    return false;
}

std::size_t CharLength(std::string_view text, bool gbk) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 1;
    if (gbk)
        length = lead >= 0x81 ? 2 : 1;
    else if (lead >= 0xF0)
        length = 4;
    else if (lead >= 0xE0)
        length = 3;
    else if (lead >= 0xC0)
        length = 2;
    return std::min(length, text.size());
}

// Reads the runs of a page's text in one encoding. A label counts where a sentence or a
// clause of the page's own text starts with it: at the start of a run, or after a
// full-width comma, full stop, semicolon, exclamation or question mark in it. Never
// inside quotation marks, inside a highlight of the searched words, or after one in the
// same block: that is a search snippet quoting some page.
class LabelReader {
  public:
    explicit LabelReader(const Words& words) : words_(words) {
        for (const std::string_view mark : words.breaks) marks_[Byte(mark[0])] = true;
        marks_[Byte(words.open_quote[0])] = true;
        marks_[Byte(words.close_quote[0])] = true;
        for (const std::string_view lead_in : words.lead_ins) AddStart(lead_in);
        for (const Wording& form : words.forms) AddStart(form.head);
        AddStart(words.none);
    }

    // The count a run says; `plain` when it is ASCII only, so holds no label.
    std::optional<std::uint64_t> Read(const TextRun& run, bool plain) {
        const std::string_view text = run.text;
        if (run.block_start) none_left_ = 0;
        if (plain) {
            none_left_ -= std::min(none_left_, text.size());
            return std::nullopt;
        }
        if (none_left_ > 0) {
            if (EndsNoResults(text.substr(0, none_left_), words_)) return 0;
            none_left_ -= std::min(none_left_, text.size());
        }
        if (run.highlighted || run.after_highlight) return std::nullopt;
        int quotes = 0;
        bool starts = true;
        std::size_t at = SkipBlanks(text, 0);
        while (at < text.size()) {
            if (starts && quotes == 0 && MayStart(text.substr(at))) {
                const Statement statement = StatementAt(text.substr(at), words_);
                if (statement.said == Said::kCount) return statement.count;
                if (statement.said == Said::kNoResultsBegins) {
                    const std::string_view rest = text.substr(at + statement.length);
                    if (EndsNoResults(rest.substr(0, kNoResultsReach), words_)) return 0;
                    none_left_ = kNoResultsReach - std::min(kNoResultsReach, rest.size());
                    return std::nullopt;
                }
            }
            starts = false;
            if (static_cast<unsigned char>(text[at]) < 0x80) {
                while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
                continue;
            }
            const std::string_view rest = text.substr(at);
            if (!marks_[Byte(rest[0])]) {
                at += CharLength(rest, words_.gbk);
                continue;
            }
            if (rest.starts_with(words_.open_quote)) {
                ++quotes;
            } else if (rest.starts_with(words_.close_quote)) {
                quotes = std::max(0, quotes - 1);
            } else {
                for (const std::string_view mark : words_.breaks)
                    starts = starts || rest.starts_with(mark);
            }
            at += CharLength(rest, words_.gbk);
            if (starts) at = SkipBlanks(text, at);
        }
        return std::nullopt;
    }

  private:
    static std::size_t Byte(char c) { return static_cast<unsigned char>(c); }

    // Most runs of text start with no label: told by their first two bytes.
    void AddStart(std::string_view words) {
        starts_[Byte(words[0])] |= 1ull << (Byte(words[1]) % 64);
    }
    bool MayStart(std::string_view text) const {
        return text.size() >= 2 && (starts_[Byte(text[0])] >> (Byte(text[1]) % 64) & 1) != 0;
    }

    const Words& words_;
    std::array<bool, 256> marks_{};  // the first bytes of the marks told apart in the text
    std::array<std::uint64_t, 256> starts_{};  // by first byte, the second bytes of labels
    std::size_t none_left_ = 0;  // text of the block still to read for a no-results end
};

// The encodings a page may be read in: the one its head declares (a browser shows it so),
// else both.
struct Encodings {
    bool gbk = true;
    bool utf8 = true;
};

Encodings DeclaredEncodings(std::string_view page) {
    const std::string_view head = page.substr(0, 4096);
    for (std::size_t at = 0; (at = head.find("harset", at)) != std::string_view::npos; ++at) {
        if (at == 0 || (head[at - 1] != 'c' && head[at - 1] != 'C')) continue;
        std::size_t value = at + 6;
        while (value < head.size() && (head[value] == ' ' || head[value] == '=' ||
                                       head[value] == '"' || head[value] == '\''))
            ++value;
        std::string name;
        for (; value < head.size() && name.size() < 8 &&
               std::isalnum(static_cast<unsigned char>(head[value]));
             ++value)
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(head[value])));
        if (name == "utf8") return {false, true};
        if (name.starts_with("utf")) return {false, true};
        if (name.starts_with("gb")) return {true, false};
    }
    return {};
}

// Where the page holds the words a label must contain (a count's, a no-results
// statement's beginning or end), in order. A run of text holding none of them says
// nothing, and the few of a whole page are quicker found in it at once than run by run.
void AddWordsAt(std::string_view page, const Words& words, std::vector<std::size_t>& at) {
    const auto add = [&](std::string_view word) {
        for (std::size_t found = page.find(word); found != std::string_view::npos;
             found = page.find(word, found + 1))
            at.push_back(found);
    };
    for (const Wording& form : words.forms) add(form.head);
    add(words.none);
    for (const std::string_view end : words.none_ends) add(end);
}

}  // namespace

std::optional<std::uint64_t> PageCount(std::string_view page) {
    const Encodings encodings = DeclaredEncodings(page);
    std::vector<std::size_t> words_at;
    if (encodings.gbk) AddWordsAt(page, kGbk, words_at);
    if (encodings.utf8) AddWordsAt(page, kUtf8, words_at);
    if (words_at.empty()) return std::nullopt;
    std::sort(words_at.begin(), words_at.end());
    VisibleText text(page);
    LabelReader gbk(kGbk);
    LabelReader utf8(kUtf8);
    std::optional<std::uint64_t> first;
    std::size_t next_words = 0;
    TextRun run;
    while (text.Next(run)) {
        const auto start = static_cast<std::size_t>(run.text.data() - page.data());
        // Past the last of the words no run can say anything.
        if (start > words_at.back()) break;
        while (words_at[next_words] < start) ++next_words;
        // A run without them is read as plain text (the words are not ASCII): it only moves
        // on the reader's place in its block.
        const bool plain = words_at[next_words] >= start + run.text.size();
        std::optional<std::uint64_t> number;
        if (encodings.gbk) number = gbk.Read(run, plain);
        if (!number && encodings.utf8) number = utf8.Read(run, plain);
        if (!number) continue;
        if (run.in_count_element) return number;
        if (!first) first = number;
    }
    return first;
}

}  // namespace phrasecount
