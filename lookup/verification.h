#pragma once

#include <string_view>

namespace phrasecount {

// "百度安全验证" in GBK: the title of the page on which the service asks a person to prove
// they are one. Text is GBK inside, so reasons that name it carry these bytes.
inline constexpr std::string_view kVerificationTitle =
    "\xB0\xD9\xB6\xC8\xB0\xB2\xC8\xAB\xD1\xE9\xD6\xA4";

// A page whose own title (not one in a script or a comment) is 百度安全验证, in GBK or in
// UTF-8 (as the service serves it today), and which states no count. A results page's
// title repeats the phrase, so a phrase such as 百度安全验证码 does not make its page one.
bool IsVerificationPage(std::string_view page);

// A redirect's Location that leads to the verification page: by its host (wappass.baidu.com,
// verify.baidu.com) or a path to a captcha, never by its query, which may hold any phrase.
// It is never followed.
bool LeadsToVerification(std::string_view location);

}  // namespace phrasecount
