// A long run's log: 100,000 lines appended to the window's log pane, with the events that
// each line posts (its paint among them) delivered after it as a run delivers them, beside
// the same lines appended to a stock QPlainTextEdit. What matters is that a line costs the same at
// the end as at the start, and that memory follows the text.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <string>
#include <vector>

#include "bench/pages.h"
#include "ui/Unit1.h"

namespace phrasecount {
namespace {

constexpr int kLines = 100'000;
constexpr int kEdge = 1'000;  // the first and the last this many lines are compared

std::string LogLine(int n) {
    return BenchPhrase(static_cast<std::size_t>(n)) + ":" + std::string(PagesMarker) +
           std::to_string(1000 + n * 37) + "\xC6\xAA\xA3\xAC";  // 篇，
}

struct Fill {
    double first_ms = 0;  // the first kEdge lines
    double last_ms = 0;   // the last kEdge lines
    double total_s = 0;
    double grown_mb = 0;  // resident memory taken meanwhile
};

Fill FillLog(LogSink& pane) {
    Fill fill;
    const double rss_before = bench::RssMb();
    const auto start = bench::Clock::now();
    for (int n = 0; n < kLines; ++n) {
        const std::string line = LogLine(n);
        const auto line_start = bench::Clock::now();
        pane.AppendLine(line);
        // Undelivered, they would pile up and count as the pane's memory: Qt answers
        // every change of a scroll bar's range with a queued call.
        QCoreApplication::sendPostedEvents();
        const double ms = bench::MillisSince(line_start);
        if (n < kEdge) fill.first_ms += ms;
        if (n >= kLines - kEdge) fill.last_ms += ms;
    }
    fill.total_s = bench::MillisSince(start) / 1000;
    fill.grown_mb = bench::RssMb() - rss_before;
    return fill;
}

void BM_LogLines(benchmark::State& state) {
    TForm1 form;
    auto* stock = new bench::StockPane(&form);
    stock->setGeometry(form.Memo1->geometry());
    stock->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    form.show();
    toolkit::Application->ProcessMessages();

    double text_mb = 0;
    for (int n = 0; n < kLines; ++n) text_mb += static_cast<double>(LogLine(n).size() + 2);
    text_mb /= 1 << 20;

    LogPaneElement log(*form.Memo1);
    Fill window, baseline;
    for (auto _ : state) {
        window = FillLog(log);
        baseline = FillLog(*stock);
    }
    const double window_growth = window.last_ms / window.first_ms;
    const double stock_growth = baseline.last_ms / baseline.first_ms;
    state.counters["first_us"] = window.first_ms * 1000 / kEdge;
    state.counters["last_us"] = window.last_ms * 1000 / kEdge;
    state.counters["stock_first_us"] = baseline.first_ms * 1000 / kEdge;
    state.counters["stock_last_us"] = baseline.last_ms * 1000 / kEdge;
    state.counters["mb_per_text_mb"] = window.grown_mb / text_mb;
    state.counters["stock_mb_per_text_mb"] = baseline.grown_mb / text_mb;

    const std::string us = " us/line";
    bench::SummaryRow("log, first 1,000 of 100,000 lines",
                      bench::Fixed(window.first_ms * 1000 / kEdge, 1) + us,
                      bench::Fixed(baseline.first_ms * 1000 / kEdge, 1) + us,
                      bench::Ratio(window.first_ms, baseline.first_ms), "-", "-");
    bench::SummaryRow("log, last 1,000 of 100,000 lines",
                      bench::Fixed(window.last_ms * 1000 / kEdge, 1) + us,
                      bench::Fixed(baseline.last_ms * 1000 / kEdge, 1) + us,
                      bench::Ratio(window.last_ms, baseline.last_ms), "-", "-");
    bench::SummaryRow("log, last 1,000 over first 1,000", bench::Fixed(window_growth, 2) + "x",
                      bench::Fixed(stock_growth, 2) + "x",
                      bench::Ratio(window_growth, stock_growth), "<= 1x (noise aside)",
                      bench::Verdict(window_growth <= 1.25));
    bench::SummaryRow("log, memory per MB of text (" + bench::Fixed(text_mb, 1) + " MB)",
                      bench::Fixed(window.grown_mb / text_mb, 1) + " MB",
                      bench::Fixed(baseline.grown_mb / text_mb, 1) + " MB",
                      bench::Ratio(window.grown_mb, baseline.grown_mb), "proportional", "-");
}

BENCHMARK(BM_LogLines)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace phrasecount

PHRASECOUNT_BENCH_MAIN_WITH_TOOLKIT()
