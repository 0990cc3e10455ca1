#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

// Work on a million records, done in parts side by side.
namespace phrasecount::report {

// How many parts work on `items` things is done in: one below `alone` of them, else as many
// as the processor runs at once, four at most.
inline std::size_t PartsFor(std::size_t items, std::size_t alone) {
    if (items < alone) return 1;
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
}

// job(0), ..., job(parts - 1) (none for 0 parts), each on a thread of its own but the first, which
// is the caller's; returns when all are done.
inline void InParts(std::size_t parts, const std::function<void(std::size_t part)>& job) {
    if (parts == 0) return;
    std::vector<std::thread> workers;
    for (std::size_t part = 1; part < parts; ++part) workers.emplace_back(job, part);
    job(0);
    for (std::thread& worker : workers) worker.join();
}

// std::sort in parts side by side, then merged.
template <class T, class Less>
void SortInParts(std::vector<T>& items, Less less) {
    const std::size_t parts = PartsFor(items.size(), 100000);
    const auto bound = [&](std::size_t part) {
        return items.begin() + static_cast<std::ptrdiff_t>(items.size() * part / parts);
    };
    InParts(parts, [&](std::size_t part) { std::sort(bound(part), bound(part + 1), less); });
    for (std::size_t part = 1; part < parts; ++part) {
        std::inplace_merge(items.begin(), bound(part), bound(part + 1), less);
    }
}

}  // namespace phrasecount::report
