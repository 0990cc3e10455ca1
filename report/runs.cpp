#include "runs.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <unordered_map>

namespace phrasecount::report {

namespace {

std::optional<int> Number(std::string_view text, std::size_t at, std::size_t digits) {
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
long long DaysFromCivil(long long year, unsigned month, unsigned day) {
    year -= month <= 2;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const unsigned year_of_era = static_cast<unsigned>(year - era * 400);
    const unsigned day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + static_cast<long long>(day_of_era) - 719468;
}

// The record of each phrase in a run; the last one where a list holds a phrase twice.
std::unordered_map<std::string_view, const Record*> ByPhrase(const Run& run) {
    std::unordered_map<std::string_view, const Record*> map;
    map.reserve(run.records.size());
    for (const Record& record : run.records) map[record.phrase] = &record;
    return map;
}

}  // namespace

RunSummary Summarize(const Run& run) {
    RunSummary summary;
    summary.phrases = run.records.size();
    for (const Record& record : run.records) {
        switch (record.outcome) {
            case Outcome::Ok:
                ++summary.counted;
                break;
            case Outcome::NoCount:
                ++summary.no_count;
                break;
            case Outcome::Failed:
                ++summary.failed;
                break;
            case Outcome::Blocked:
                ++summary.blocked;
                break;
        }
        if (!record.time.empty()) {
            if (summary.first_time.empty() || record.time < summary.first_time) {
                summary.first_time = record.time;
            }
            if (record.time > summary.last_time) summary.last_time = record.time;
        }
        if (!record.host.empty() &&
            (summary.hosts.empty() || summary.hosts.back() != record.host) &&
            std::find(summary.hosts.begin(), summary.hosts.end(), record.host) ==
                summary.hosts.end()) {
            summary.hosts.push_back(record.host);
        }
    }
    return summary;
}

void OrderRuns(std::vector<Run>& runs) {
    if (runs.size() < 2) return;
    std::vector<std::string> firsts;
    for (const Run& run : runs) firsts.push_back(Summarize(run).first_time);
    std::vector<std::size_t> order(runs.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (firsts[a].empty() || firsts[b].empty()) return false;
        return firsts[a] < firsts[b];
    });
    std::vector<Run> ordered;
    ordered.reserve(runs.size());
    for (const std::size_t i : order) ordered.push_back(std::move(runs[i]));
    runs = std::move(ordered);
}

std::optional<long long> SecondsOfTime(std::string_view time) {
    // 2026-12-17T19:30:05Z
    if (time.size() != 20 || time[4] != '-' || time[7] != '-' || time[10] != 'T' ||
        time[13] != ':' || time[16] != ':' || time[19] != 'Z') {
        return std::nullopt;
    }
    const auto year = Number(time, 0, 4), month = Number(time, 5, 2), day = Number(time, 8, 2);
    const auto hour = Number(time, 11, 2), minute = Number(time, 14, 2);
    const auto second = Number(time, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second || *month < 1 || *month > 12 ||
        *day < 1 || *day > 31 || *hour > 23 || *minute > 59 || *second > 60) {
        return std::nullopt;
    }
    return DaysFromCivil(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day)) *
               86400 +
           *hour * 3600 + *minute * 60 + *second;
}

std::optional<std::uint64_t> PhraseHistory::CountBefore() const {
    if (!Latest().count) return std::nullopt;
    for (std::size_t i = entries.size() - 1; i-- > 0;) {
        if (entries[i].record->count) return entries[i].record->count;
    }
    return std::nullopt;
}

std::vector<PhraseHistory> Histories(const std::vector<Run>& runs) {
    std::vector<PhraseHistory> histories;
    if (runs.size() == 1) {
        histories.reserve(runs[0].records.size());
        for (const Record& record : runs[0].records) histories.push_back({{{0, &record}}});
        return histories;
    }
    std::unordered_map<std::string_view, std::size_t> slot;
    for (std::size_t run = 0; run < runs.size(); ++run) {
        for (const Record& record : runs[run].records) {
            const auto [at, added] = slot.try_emplace(record.phrase, histories.size());
            if (added) histories.emplace_back();
            auto& entries = histories[at->second].entries;
            if (!entries.empty() && entries.back().run == run) {
                entries.back().record = &record;
            } else {
                entries.push_back({run, &record});
            }
        }
    }
    // The latest run's phrases first, by their index there; then older runs' phrases.
    std::stable_sort(histories.begin(), histories.end(),
                     [](const PhraseHistory& a, const PhraseHistory& b) {
                         const std::size_t run_a = a.entries.back().run;
                         const std::size_t run_b = b.entries.back().run;
                         if (run_a != run_b) return run_a > run_b;
                         return a.Latest().index < b.Latest().index;
                     });
    return histories;
}

Comparison Compare(const Run& before, const Run& after) {
    Comparison comparison;
    const auto earlier = ByPhrase(before);
    const auto later = ByPhrase(after);
    for (const Record& record : after.records) {
        if (later.at(record.phrase) != &record) continue;  // a phrase the list holds twice
        const auto found = earlier.find(record.phrase);
        const Record* old = found == earlier.end() ? nullptr : found->second;
        const bool was = old && old->count, is = record.count.has_value();
        if (was && is) comparison.both_counted.push_back({old, &record});
        if (was && !is) comparison.counted_before_only.push_back({old, &record});
        if (!was && is) comparison.counted_after_only.push_back({old, &record});
    }
    for (const Record& record : before.records) {
        if (record.count && !later.contains(record.phrase) &&
            earlier.at(record.phrase) == &record) {
            comparison.counted_before_only.push_back({&record, nullptr});
        }
    }
    return comparison;
}

}  // namespace phrasecount::report
