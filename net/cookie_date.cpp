#include "net/cookie_date.h"

#include <array>
#include <string>
#include <vector>

#include "text/ascii.h"

namespace phrasecount::net {
namespace {

bool IsDelimiter(unsigned char c) {
    return c == 0x09 || (c >= 0x20 && c <= 0x2F) || (c >= 0x3B && c <= 0x40) ||
           (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads 1 to max_digits digits at the start of token; they must be followed by a non-digit
// or the end. Returns the count of digits read, 0 when the token does not fit.
std::size_t LeadingNumber(std::string_view token, std::size_t min_digits, std::size_t max_digits,
                          int& value) {
    std::size_t n = 0;
    value = 0;
    while (n < token.size() && IsDigit(token[n])) {
        if (n == max_digits) return 0;
        value = value * 10 + (token[n] - '0');
        ++n;
    }
    return n >= min_digits ? n : 0;
}

bool ParseTime(std::string_view token, int& hour, int& minute, int& second) {
    std::array<int*, 3> parts{&hour, &minute, &second};
    std::size_t pos = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::size_t n = LeadingNumber(token.substr(pos), 1, 2, *parts[i]);
        if (n == 0) return false;
        pos += n;
        if (i < 2) {
            if (pos >= token.size() || token[pos] != ':') return false;
            ++pos;
        }
    }
    return true;
}

int MonthOf(std::string_view token) {
    static constexpr std::array<std::string_view, 12> kMonths{
        "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    if (token.size() < 3) return 0;
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        if (EqualsNoCase(token.substr(0, 3), kMonths[i])) return static_cast<int>(i) + 1;
    }
    return 0;
}

}  // namespace

std::optional<std::chrono::sys_seconds> ParseCookieDate(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsDelimiter(static_cast<unsigned char>(text[i]))) ++i;
        std::size_t start = i;
        while (i < text.size() && !IsDelimiter(static_cast<unsigned char>(text[i]))) ++i;
        if (i > start) tokens.push_back(text.substr(start, i - start));
    }

    bool have_time = false, have_day = false, have_month = false, have_year = false;
    int hour = 0, minute = 0, second = 0, day = 0, month = 0, year = 0;
    for (std::string_view token : tokens) {
        int value = 0;
        if (!have_time && ParseTime(token, hour, minute, second)) {
            have_time = true;
        } else if (!have_day && LeadingNumber(token, 1, 2, value) != 0) {
            day = value;
            have_day = true;
        } else if (!have_month && MonthOf(token) != 0) {
            month = MonthOf(token);
            have_month = true;
        } else if (!have_year && LeadingNumber(token, 2, 4, value) != 0) {
            year = value;
            have_year = true;
        }
    }
    if (!(have_time && have_day && have_month && have_year)) return std::nullopt;
    if (year >= 70 && year <= 99) year += 1900;
    if (year >= 0 && year <= 69) year += 2000;
    if (day < 1 || day > 31 || year < 1601 || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    std::chrono::year_month_day date{std::chrono::year{year},
                                     std::chrono::month{static_cast<unsigned>(month)},
                                     std::chrono::day{static_cast<unsigned>(day)}};
    if (!date.ok()) return std::nullopt;
    return std::chrono::sys_days{date} + std::chrono::hours{hour} + std::chrono::minutes{minute} +
           std::chrono::seconds{second};
}

}  // namespace phrasecount::net
