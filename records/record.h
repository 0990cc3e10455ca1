#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace phrasecount::records {

enum class Format { Log, Tsv, Jsonl, Csv, Xlsx };
// "log", "tsv", "jsonl", "csv", "xlsx": as --format names them.
std::string_view FormatName(Format format);

// What came of a phrase. A page that states no count is not a count of 0: the service may
// have changed its pages, and a run of empty counts must not look like a good one.
enum class Outcome {
    Ok,       // the page came and states its count
    NoCount,  // the page came and states none
    Failed,   // no page
    Blocked,  // the service answered with its verification page
};

// "ok", "no count", "failed", "blocked": the outcome field's words.
std::string_view OutcomeName(Outcome outcome);
std::optional<Outcome> OutcomeNamed(std::string_view name);

// The reason a `no count` record gives.
inline constexpr std::string_view kNoCountReason = "the page states no count";

// One phrase's record as a run makes it. Text is GBK bytes.
struct Record {
    long long index = 0;  // 1-based, in the whole phrase list
    std::string_view phrase;
    std::optional<std::uint64_t> count;  // the page's own count, when it states one
    Outcome outcome = Outcome::Ok;
    std::string_view reason;  // empty for ok; why not, in words, for the others
    std::string_view time;    // when the answer came: UtcTime
    std::string_view host;    // the host asked: host or host:port
    std::string_view fragment;
};

// "2026-12-17T19:30:05Z": UTC, to the second.
std::string UtcTime(std::chrono::system_clock::time_point when);

}  // namespace phrasecount::records
