// One phrase of a lookup run with every part real: the window's HTTP client fetching over
// loopback from the stand-in, the result pane with its layout and paint, the cut, the log
// line and the phrase box; only the one-second pause is left out. Each step of the window
// alternates with the same step over a stock QPlainTextEdit pane, so both see the same
// machine load.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/pages.h"
#include "lookup/query_address.h"
#include "tools/standin/results_page.h"
#include "tools/standin/server.h"
#include "ui/Unit1.h"

namespace phrasecount {
namespace {

class NoPause final : public Pause {
  public:
    void Sleep(int) override {}
};

// The stand-in with one page ready, so that it answers at once.
std::unique_ptr<standin::StandIn> ServerOf(const std::string& phrase,
                                           const standin::PageOptions& options) {
    standin::Request request;
    request.raw =
        "GET " + std::string(QueryPathAndPrefix) + EncodePhrase(phrase) + " HTTP/1.1\r\n\r\n";
    const standin::Answer answer = standin::SearchAnswer(request, options);
    return std::make_unique<standin::StandIn>([answer](const standin::Request&) { return answer; });
}

void BM_LookupStep(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0));
    const bool one_line = state.range(1) != 0;
    const std::string phrase = "\xCD\xAC\xB3\xF0\xB5\xD0\xE2\xE9";
    const auto server = ServerOf(phrase, {bytes, one_line});
    const std::string host = "127.0.0.1:" + std::to_string(server->port());

    TForm1 form;
    NoPause pause;
    form.SetPauseForTesting(&pause);
    form.SetSearchHostForTesting(host);
    form.ListBox1->Add(phrase);
    auto* stock = new bench::StockPane(&form);
    stock->setGeometry(form.Memo2->geometry());
    stock->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    form.show();
    toolkit::Application->ProcessMessages();

    const RunElements stock_run{*form.ListBox1, *stock,        *form.Memo1,
                                *form.Edit1,    *form.IdHTTP1, *toolkit::Application,
                                pause,          host};
    auto window_step = [&] {
        form.Button1Click();
        form.Memo2->repaint();
        form.Memo1->repaint();
        form.Edit1->repaint();
    };
    auto stock_step = [&] {
        RunLookup(stock_run);
        stock->repaint();
        form.Memo1->repaint();
        form.Edit1->repaint();
    };
    window_step();
    stock_step();
    const std::string fragment = CountFragment(form.Memo2->GetText());
    if (fragment.empty() || fragment != CountFragment(stock->GetText())) {
        state.SkipWithError("the page's fragment was not cut");
        return;
    }

    std::vector<double> window_ms, stock_ms;
    for (auto _ : state) {
        auto start = bench::Clock::now();
        window_step();
        window_ms.push_back(bench::MillisSince(start));
        state.SetIterationTime(window_ms.back() / 1000);

        start = bench::Clock::now();
        stock_step();
        stock_ms.push_back(bench::MillisSince(start));
    }
    const double window = bench::Median(window_ms);
    const double baseline = bench::Median(stock_ms);
    state.counters["window_ms"] = window;
    state.counters["stock_ms"] = baseline;
    state.counters["ratio"] = window / baseline;

    const double target_ms = bytes <= (100 << 10) ? 1.0 : bytes == (1 << 20) && one_line ? 5.0 : 0;
    std::string name = "step " + std::to_string(bytes >> 10) + " KB, ";
    name += one_line ? "one line" : "short lines";
    bench::SummaryRow(name, bench::Fixed(window, 2) + " ms", bench::Fixed(baseline, 1) + " ms",
                      bench::Ratio(window, baseline),
                      target_ms > 0 ? "<= " + bench::Fixed(target_ms, 0) + " ms" : "-",
                      target_ms > 0 ? bench::Verdict(window <= target_ms) : "-");
}

void PageSizes(benchmark::internal::Benchmark* b) {
    for (int64_t size : {100 << 10, 1 << 20, 4 << 20}) {
        for (int64_t one_line : {0, 1}) b->Args({size, one_line});
    }
    b->ArgNames({"bytes", "one_line"})->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_LookupStep)->Apply(PageSizes)->Iterations(15);

}  // namespace
}  // namespace phrasecount

PHRASECOUNT_BENCH_MAIN_WITH_TOOLKIT()
