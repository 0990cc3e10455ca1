#include "tools/standin/results_page.h"

#include <cstdio>

namespace phrasecount::standin {
namespace {

// GBK bytes of the page's Chinese text.
constexpr std::string_view kFoundRelated = "\xD5\xD2\xB5\xBD\xCF\xE0\xB9\xD8";  // 找到相关
constexpr std::string_view kPagesMarker = "\xCD\xF8\xD2\xB3\xD4\xBC";           // 网页约
constexpr std::string_view kPiecesComma = "\xC6\xAA\xA3\xAC";                   // 篇，
constexpr std::string_view kTimeMarker = "\xD3\xC3\xCA\xB1";                    // 用时
constexpr std::string_view kSeconds = "\xC3\xEB";                               // 秒
constexpr std::string_view kSearchTitle = "_\xB0\xD9\xB6\xC8\xCB\xD1\xCB\xF7";  // _百度搜索
constexpr std::string_view kFiller = "<p>\xCB\xD1\xCB\xF7\xBD\xE1\xB9\xFB result</p>";  // 搜索结果

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string PercentDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else if (text[i] == '+') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

std::uint64_t Fnv1a(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string WithThousands(std::uint64_t n) {
    std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string Filler(std::size_t bytes, std::string_view line_break) {
    std::string out;
    while (out.size() < bytes) {
        out += kFiller;
        out += line_break;
    }
    return out;
}

}  // namespace

std::optional<std::string> PhraseOf(std::string_view target) {
    if (!target.starts_with("/s?")) return std::nullopt;
    std::string_view query = target.substr(3);
    while (!query.empty()) {
        std::string_view pair = query.substr(0, query.find('&'));
        query.remove_prefix(std::min(query.size(), pair.size() + 1));
        if (pair.starts_with("wd=")) return PercentDecode(pair.substr(3));
    }
    return std::nullopt;
}

std::uint64_t CountFor(std::string_view phrase) { return Fnv1a(phrase) % 100'000'000; }

std::string ResultsPage(std::string_view phrase, const PageOptions& options) {
    const std::string_view br = options.one_line ? "" : "\r\n";
    const std::uint64_t count = CountFor(phrase);
    char seconds[16];
    std::snprintf(seconds, sizeof seconds, "0.%02u", static_cast<unsigned>(count % 100));

    std::string head =
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
        "charset=gbk\"><title>";
    head += phrase;
    head += kSearchTitle;
    head += "</title></head>";
    head += br;
    head += "<body>";
    head += br;
    std::string nums = "<div class=\"nums\">";
    nums += kFoundRelated;
    nums += kPagesMarker;
    if (options.count_digits > 0) {
        // A count that is one long word, as a page with the time label far off gives.
        for (std::size_t i = 0; i < options.count_digits; ++i)
            nums += static_cast<char>('0' + (count + i) % 10);
    } else {
        nums += WithThousands(count);
    }
    nums += kPiecesComma;
    nums += kTimeMarker;
    nums += seconds;
    nums += kSeconds;
    nums += "</div>";
    nums += br;
    const std::string tail = "</body></html>" + std::string(br);

    const std::size_t fixed = head.size() + nums.size() + tail.size();
    const std::size_t padding = options.page_bytes > fixed ? options.page_bytes - fixed : 0;
    // The count sits in the middle of the page, as on the real service.
    return head + Filler(padding / 2, br) + nums + Filler(padding - padding / 2, br) + tail;
}

Answer SearchAnswer(const Request& request, const PageOptions& options) {
    std::optional<std::string> phrase = PhraseOf(request.Target());
    if (!phrase) return Answer(WithLength("HTTP/1.1 404 Not Found\r\n", ""));
    std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/html;charset=gbk\r\n";
    if (request.raw.find("\r\nCookie:") == std::string::npos) {
        char id[40];
        std::snprintf(id, sizeof id, "%016llX",
                      static_cast<unsigned long long>(Fnv1a(request.raw)));
        head += "Set-Cookie: BAIDUID=" + std::string(id) + ":FG=1; max-age=31536000; path=/\r\n";
    }
    return Answer(WithLength(head, ResultsPage(*phrase, options)));
}

}  // namespace phrasecount::standin
