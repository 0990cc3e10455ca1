// Expires dates as servers write them, and as they should not: a date that is read is a
// real calendar date, and written out plainly it reads back the same.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "net/cookie_date.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace std::chrono;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto date = phrasecount::net::ParseCookieDate(text);
    if (!date) return 0;
    const sys_days day = floor<days>(*date);
    const year_month_day ymd{day};
    if (!ymd.ok() || ymd.year() < year{1601} || ymd.year() > year{9999}) std::abort();
    const hh_mm_ss time{*date - day};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char plain[64];
    std::snprintf(plain, sizeof plain, "%02u %s %04d %02d:%02d:%02d GMT",
                  static_cast<unsigned>(ymd.day()), kMonths[static_cast<unsigned>(ymd.month()) - 1],
                  static_cast<int>(ymd.year()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    if (phrasecount::net::ParseCookieDate(plain) != date) std::abort();
    return 0;
}
