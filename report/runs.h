#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record.h"

// The runs a report shows, and what it reads from them: each run's summary, each phrase's
// records from run to run, the change between the last two runs.
namespace phrasecount::report {

struct Run {
    std::string name;  // the record file's name, as the report shows it
    std::vector<Record> records;
};

struct RunSummary {
    std::size_t phrases = 0, counted = 0, no_count = 0, failed = 0, blocked = 0;
    std::string first_time, last_time;  // empty when the records hold no time
    std::vector<std::string> hosts;     // each host once, in the order they came
};

RunSummary Summarize(const Run& run);

// The runs in the order they were made (by their first record's time); runs of the same
// time, or without one, keep the order they were given in.
void OrderRuns(std::vector<Run>& runs);

// The seconds from 1970-01-01T00:00:00Z to a time as the records write it; nothing for
// text that is not such a time.
std::optional<long long> SecondsOfTime(std::string_view time);

// One phrase across the runs: its record of each run that has it, oldest first.
struct PhraseHistory {
    struct Entry {
        std::size_t run = 0;
        const Record* record = nullptr;
    };
    std::vector<Entry> entries;
    const Record& Latest() const { return *entries.back().record; }
    // The count of the last run before the latest that counted the phrase; nothing when
    // none did or the latest did not count it.
    std::optional<std::uint64_t> CountBefore() const;
};

// Every phrase once, in the order of the latest run that holds it (by index), then the
// phrases only older runs hold.
std::vector<PhraseHistory> Histories(const std::vector<Run>& runs);

// The last two runs side by side, by phrase.
struct Comparison {
    struct Pair {
        const Record* before = nullptr;
        const Record* after = nullptr;
    };
    std::vector<Pair> both_counted;
    std::vector<Pair> counted_before_only;  // `after` is null where the later run lacks it
    std::vector<Pair> counted_after_only;   // `before` likewise
};
Comparison Compare(const Run& before, const Run& after);

}  // namespace phrasecount::report
