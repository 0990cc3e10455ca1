#include "record.h"

#include <array>
#include <cstdio>

namespace phrasecount::records {
namespace {

constexpr std::array<std::string_view, 4> kOutcomeNames = {"ok", "no count", "failed", "blocked"};

}  // namespace

std::string_view FormatName(Format format) {
    constexpr std::array<std::string_view, 5> kNames = {"log", "tsv", "jsonl", "csv", "xlsx"};
    return kNames[static_cast<std::size_t>(format)];
}

std::string_view OutcomeName(Outcome outcome) {
    return kOutcomeNames[static_cast<std::size_t>(outcome)];
}

std::optional<Outcome> OutcomeNamed(std::string_view name) {
    for (std::size_t i = 0; i < kOutcomeNames.size(); ++i)
        if (kOutcomeNames[i] == name) return static_cast<Outcome>(i);
    return std::nullopt;
}

std::string UtcTime(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const auto seconds = floor<std::chrono::seconds>(when);
    const auto day = floor<days>(seconds);
    const year_month_day date{day};
    const hh_mm_ss clock{seconds - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

}  // namespace phrasecount::records
