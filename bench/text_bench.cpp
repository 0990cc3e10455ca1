// The per-phrase text work of the lookup run on large pages: pane rules, fragment cut, the
// page's count and the verification check, each beside a plain copy of the same bytes as its
// baseline.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/pages.h"
#include "lookup/count_fragment.h"
#include "lookup/page_count.h"
#include "lookup/pane_text.h"
#include "lookup/verification.h"

namespace phrasecount {
namespace {

void BM_CopyBaseline(benchmark::State& state) {
    const std::string page = BenchPage(static_cast<std::size_t>(state.range(0)), state.range(1));
    for (auto _ : state) {
        std::string copy = page;
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
}

void BM_PaneText(benchmark::State& state) {
    const std::string page = BenchPage(static_cast<std::size_t>(state.range(0)), state.range(1));
    for (auto _ : state) {
        std::string text = PaneText(page);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
}

void BM_CountFragment(benchmark::State& state) {
    const std::string page =
        PaneText(BenchPage(static_cast<std::size_t>(state.range(0)), state.range(1)));
    for (auto _ : state) {
        std::string fragment = CountFragment(page);
        benchmark::DoNotOptimize(fragment.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
}

// The count reader walks the whole page (its tags and the text a reader sees); the
// verification check reads only the page's head.
void BM_PageCount(benchmark::State& state) {
    const std::string page = BenchPage(static_cast<std::size_t>(state.range(0)), state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(PageCount(page));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
}

void BM_IsVerificationPage(benchmark::State& state) {
    const std::string page = BenchPage(static_cast<std::size_t>(state.range(0)), state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(IsVerificationPage(page));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
}

void PageSizes(benchmark::internal::Benchmark* b) {
    for (int64_t size : {100 << 10, 1 << 20, 4 << 20})
        for (int64_t one_line : {0, 1}) b->Args({size, one_line});
    b->ArgNames({"bytes", "one_line"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_CopyBaseline)->Apply(PageSizes);
BENCHMARK(BM_PaneText)->Apply(PageSizes);
BENCHMARK(BM_CountFragment)->Apply(PageSizes);
BENCHMARK(BM_PageCount)->Apply(PageSizes);
BENCHMARK(BM_IsVerificationPage)->Apply(PageSizes);

}  // namespace
}  // namespace phrasecount

BENCHMARK_MAIN();
