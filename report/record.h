#pragma once

#include <cstdint>
#include <optional>
#include <string>

// One phrase of a run as the batch's and the window's record files hold it, read back.
namespace phrasecount::report {

enum class Outcome { Ok, NoCount, Failed, Blocked };

struct Record {
    long long index = 0;  // 1-based, in the whole phrase list
    std::string phrase;   // UTF-8, with the file's escapes as they stand
    std::optional<std::uint64_t> count;
    Outcome outcome = Outcome::Ok;
    std::string reason;  // empty for ok
    std::string time;    // UTC, 2026-12-17T19:30:05Z; empty when the file has none
    std::string host;
    std::string fragment;
};

// The outcome as the files name it: "ok", "no count", "failed", "blocked".
const char* OutcomeName(Outcome outcome);

}  // namespace phrasecount::report
