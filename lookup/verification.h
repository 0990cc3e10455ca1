#pragma once

#include <string_view>

namespace phrasecount {

// "百度安全验证" in GBK: the title of the page on which the service asks a person to prove
// they are one. Text is GBK inside, so reasons that name it carry these bytes.
inline constexpr std::string_view kVerificationTitle =
    "\xB0\xD9\xB6\xC8\xB0\xB2\xC8\xAB\xD1\xE9\xD6\xA4";

// A page whose title holds 百度安全验证, in GBK or in UTF-8 (as the service serves it today).
bool IsVerificationPage(std::string_view page);

// A redirect's Location that leads to the verification page (the service's captcha pages,
// on wappass.baidu.com or verify.baidu.com). It is never followed.
bool LeadsToVerification(std::string_view location);

}  // namespace phrasecount
