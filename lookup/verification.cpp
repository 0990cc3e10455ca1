#include "verification.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace phrasecount {
namespace {

constexpr std::string_view kVerificationTitleUtf8 =
    "\xE7\x99\xBE\xE5\xBA\xA6\xE5\xAE\x89\xE5\x85\xA8\xE9\xAA\x8C\xE8\xAF\x81";

bool StartsWithNoCase(std::string_view text, std::string_view lower_prefix) {
    if (text.size() < lower_prefix.size()) return false;
    for (std::size_t i = 0; i < lower_prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != lower_prefix[i]) return false;
    return true;
}

// Where the first tag of that name starts, npos when none.
std::size_t FindTag(std::string_view page, std::string_view lower_tag, std::size_t from) {
    for (std::size_t at = page.find('<', from); at != std::string_view::npos;
         at = page.find('<', at + 1))
        if (StartsWithNoCase(page.substr(at), lower_tag)) return at;
    return std::string_view::npos;
}

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

}  // namespace

bool IsVerificationPage(std::string_view page) {
    const std::size_t open = FindTag(page, "<title", 0);
    if (open == std::string_view::npos) return false;
    const std::size_t start = page.find('>', open);
    const std::size_t close = FindTag(page, "</title", open);
    if (start == std::string_view::npos || close == std::string_view::npos || close < start)
        return false;
    const std::string_view title = page.substr(start + 1, close - start - 1);
    return title.find(kVerificationTitle) != std::string_view::npos ||
           title.find(kVerificationTitleUtf8) != std::string_view::npos;
}

bool LeadsToVerification(std::string_view location) {
    const std::string lowered = Lowered(location);
    for (const std::string_view sign : {"captcha", "wappass.baidu.com", "verify.baidu.com"})
        if (lowered.find(sign) != std::string::npos) return true;
    return false;
}

}  // namespace phrasecount
