// Connections over a run of 1,000 phrases with the window's HTTP client, counted at the
// stand-in: a service that keeps the connection alive, one that closes it now and then (the
// client must reconnect without losing a phrase), and as the baseline one that closes it
// after every answer.
#include <benchmark/benchmark.h>

#include <atomic>
#include <string>

#include "bench/pages.h"
#include "tools/standin/results_page.h"
#include "tools/standin/server.h"
#include "ui/Unit1.h"

namespace phrasecount {
namespace {

constexpr int kPhrases = 1000;

class NoPause final : public Pause {
  public:
    void Sleep(int) override {}
};

struct RunCount {
    std::size_t connections = 0;
    int failed = 0;  // fetches that never reached the stand-in
    double ms_per_phrase = 0;
};

// close_every: the stand-in closes the connection after every n-th answer; 0: never.
RunCount Run(int close_every) {
    std::atomic<int> answered{0};
    standin::StandIn server([&](const standin::Request& request) {
        standin::Answer answer = standin::SearchAnswer(request, {});
        if (close_every > 0 && ++answered % close_every == 0) answer.Close();
        return answer;
    });
    TForm1 form;
    NoPause pause;
    form.SetPauseForTesting(&pause);
    form.SetSearchHostForTesting("127.0.0.1:" + std::to_string(server.port()));
    for (int n = 0; n < kPhrases; ++n) form.ListBox1->Add(BenchPhrase(static_cast<std::size_t>(n)));

    const auto start = bench::Clock::now();
    form.Button1Click();
    RunCount count;
    count.ms_per_phrase = bench::MillisSince(start) / kPhrases;
    count.connections = server.connections();
    // Counted at the stand-in, which answers every request it receives with a page: a
    // fetch that never reached it failed.
    count.failed = kPhrases - static_cast<int>(server.requests().size());
    return count;
}

void BM_Connections(benchmark::State& state) {
    RunCount kept, closing, fresh;
    for (auto _ : state) {
        kept = Run(0);
        closing = Run(100);
        fresh = Run(1);
    }
    state.counters["kept_connections"] = static_cast<double>(kept.connections);
    state.counters["closing_connections"] = static_cast<double>(closing.connections);
    state.counters["fresh_connections"] = static_cast<double>(fresh.connections);
    state.counters["failed"] = kept.failed + closing.failed + fresh.failed;

    auto connections = [](const RunCount& c) {
        return std::to_string(c.connections) + " conn., " + std::to_string(c.failed) + " failed";
    };
    bench::SummaryRow("1,000 phrases, keep-alive stand-in", connections(kept), connections(fresh),
                      "-", "1 connection",
                      bench::Verdict(kept.connections == 1 && kept.failed == 0));
    bench::SummaryRow("1,000 phrases, stand-in closes every 100th", connections(closing),
                      connections(fresh), "-", "10 connections, 0 failed",
                      bench::Verdict(closing.connections == 10 && closing.failed == 0));
    bench::SummaryRow("1,000 phrases, time per phrase kept",
                      bench::Fixed(kept.ms_per_phrase, 3) + " ms",
                      bench::Fixed(fresh.ms_per_phrase, 3) + " ms",
                      bench::Ratio(kept.ms_per_phrase, fresh.ms_per_phrase), "-", "-");
}

BENCHMARK(BM_Connections)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace phrasecount

PHRASECOUNT_BENCH_MAIN_WITH_TOOLKIT()
