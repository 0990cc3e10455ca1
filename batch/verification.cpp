/*
 * Tells a verification page from a results page by finding either title constant inside the page's
 * <title> element, and a redirect target that leads to one by finding known signs in it, case
 * aside.
 */
#include "verification.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace phrasecount::batch {
namespace {

constexpr std::string_view kVerificationTitleUtf8 =
    "\xE7\x99\xBE\xE5\xBA\xA6\xE5\xAE\x89\xE5\x85\xA8\xE9\xAA\x8C\xE8\xAF\x81";

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

}  // namespace

bool IsVerificationPage(std::string_view page) {
    // Only the head is looked at: a results page may quote the words in a snippet.
    const std::string head = Lowered(page.substr(0, std::min<std::size_t>(page.size(), 64 << 10)));
    const std::size_t open = head.find("<title");
    if (open == std::string::npos) return false;
    const std::size_t start = head.find('>', open);
    const std::size_t close = head.find("</title", open);
    // A close before the '>' means the opening tag never ended before '</title', as in
    // "<title</title>".
    if (start == std::string::npos || close == std::string::npos || close < start) return false;
    // Lowering keeps every byte in place, so offsets found in head index the page itself, and the
    // title is compared unlowered.
    const std::string_view title = page.substr(start + 1, close - start - 1);
    return title.find(kVerificationTitle) != std::string_view::npos ||
           title.find(kVerificationTitleUtf8) != std::string_view::npos;
}

// Matches anywhere in the target, host or path alike, after lowering, so "CAPTCHA" counts too.
bool LeadsToVerification(std::string_view location) {
    const std::string lowered = Lowered(location);
    for (const std::string_view sign : {"captcha", "wappass.baidu.com", "verify.baidu.com"})
        if (lowered.find(sign) != std::string::npos) return true;
    return false;
}

}  // namespace phrasecount::batch
