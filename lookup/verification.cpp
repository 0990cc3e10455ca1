#include "verification.h"

#include <string>

#include "page_count.h"
#include "visible_text.h"

namespace phrasecount {
namespace {

constexpr std::string_view kVerificationTitleUtf8 =
    "\xE7\x99\xBE\xE5\xBA\xA6\xE5\xAE\x89\xE5\x85\xA8\xE9\xAA\x8C\xE8\xAF\x81";

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

}  // namespace

bool IsVerificationPage(std::string_view page) {
    const std::string_view title = PageTitle(page);
    if (title != kVerificationTitle && title != kVerificationTitleUtf8) return false;
    return !PageCount(page).has_value();
}

bool LeadsToVerification(std::string_view location) {
    const std::string address = Lowered(location);
    std::string_view rest = address;
    std::string_view host;
    // An absolute address (scheme://host/...) or a scheme-relative one (//host/...) names a
    // host; any other is a path on the host asked.
    std::size_t authority = std::string_view::npos;
    if (const std::size_t scheme = rest.find("://");
        scheme != std::string_view::npos && scheme < rest.find_first_of("/?#"))
        authority = scheme + 3;
    else if (rest.starts_with("//"))
        authority = 2;
    if (authority != std::string_view::npos) {
        rest.remove_prefix(authority);
        host = rest.substr(0, rest.find_first_of("/?#"));
        rest.remove_prefix(host.size());
        if (const std::size_t at = host.rfind('@'); at != std::string_view::npos)
            host.remove_prefix(at + 1);
        if (const std::size_t port = host.rfind(':');
            port != std::string_view::npos && host.find(']', port) == std::string_view::npos)
            host = host.substr(0, port);
    }
    // The query is the searched words, which may be anything ("/s?wd=captcha").
    const std::string_view path = rest.substr(0, rest.find_first_of("?#"));
    return host == "wappass.baidu.com" || host == "verify.baidu.com" ||
           path.find("captcha") != std::string_view::npos;
}

}  // namespace phrasecount
