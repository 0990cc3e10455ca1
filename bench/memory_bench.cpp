// Memory over a run: 10,000 phrases of 500 KB pages through the window with the pause
// left out, resident memory read at every pause. The baseline is the window's own resident
// memory before Go; a run should add a few pages to it at most, and nothing per phrase
// beyond its log line. tools/bench.sh gives each run a process of its own, so that the peak
// is the run's.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/pages.h"
#include "lookup/query_address.h"
#include "tools/standin/results_page.h"
#include "tools/standin/server.h"
#include "ui/Unit1.h"

namespace phrasecount {
namespace {

constexpr int kPhrases = 10'000;
constexpr std::size_t kPageBytes = 500 << 10;

// Reads resident memory at the first and at the last phrase of the run.
class MeasuringPause final : public Pause {
  public:
    explicit MeasuringPause(const toolkit::TLogPane& log) : log_(log) {}
    void Sleep(int) override {
        ++phrases;
        if (phrases == 1) after_first_mb = bench::RssMb();
        if (phrases == kSettled) {
            anon_settled_mb = bench::StatusKb("RssAnon") / 1024;
            log_settled_mb = static_cast<double>(log_.GetText().size()) / (1 << 20);
        }
        if (phrases == kPhrases / 10) at_tenth_mb = bench::RssMb();
        if (phrases == kPhrases) {
            at_end_mb = bench::RssMb();
            anon_at_end_mb = bench::StatusKb("RssAnon") / 1024;
            file_at_end_mb = bench::StatusKb("RssFile") / 1024;
            log_at_end_mb = static_cast<double>(log_.GetText().size()) / (1 << 20);
        }
    }
    int phrases = 0;
    double after_first_mb = 0;
    double at_tenth_mb = 0;
    double at_end_mb = 0;
    double anon_at_end_mb = 0;  // the program's own memory
    double file_at_end_mb = 0;  // pages of libraries and fonts it has read
    // After the first phrases, which bring what a run needs once (library code and tables,
    // the connection, the glyphs of the characters drawn), the program's own memory should
    // grow by the log's lines and little more.
    static constexpr int kSettled = 100;
    double anon_settled_mb = 0;
    double log_settled_mb = 0;
    double log_at_end_mb = 0;

  private:
    const toolkit::TLogPane& log_;
};

void BM_RunMemory(benchmark::State& state) {
    const bool one_line = state.range(0) != 0;
    // 0: every phrase its own; else the list repeats this many phrases. Qt keeps the image
    // of every character it has drawn (about 2 KB each in the 48-pixel phrase box), so a
    // list of ever new characters grows that cache until it holds them all; a repeating
    // list shows what a phrase costs once its characters have been drawn.
    const auto distinct = static_cast<std::size_t>(state.range(1));
    // One page ready for every request, so that the stand-in answers at once and adds no
    // memory of its own while the run goes.
    standin::Request request;
    request.raw = "GET " + std::string(kQueryPathAndPrefix) + EncodePhrase(BenchPhrase(0)) +
                  " HTTP/1.1\r\n\r\n";
    const standin::Answer answer = standin::SearchAnswer(request, {kPageBytes, one_line});
    standin::StandIn server([answer](const standin::Request&) { return answer; });
    server.KeepRequests(false);

    TForm1 form;
    MeasuringPause pause(*form.Memo1);
    form.SetPauseForTesting(&pause);
    form.SetSearchHostForTesting("127.0.0.1:" + std::to_string(server.port()));
    for (int n = 0; n < kPhrases; ++n) {
        const auto index = static_cast<std::size_t>(n);
        form.ListBox1->Add(BenchPhrase(distinct == 0 ? index : index % distinct));
    }
    form.show();
    toolkit::Application->ProcessMessages();
    const double start_mb = bench::RssMb();
    const double anon_start_mb = bench::StatusKb("RssAnon") / 1024;
    const double file_start_mb = bench::StatusKb("RssFile") / 1024;

    for (auto _ : state) form.Button1Click();

    const double peak_mb = bench::PeakRssMb();
    const double page_mb = static_cast<double>(kPageBytes) / (1 << 20);
    const double pages_over_start = (peak_mb - start_mb) / page_mb;
    const double kb_per_phrase =
        (pause.at_end_mb - pause.at_tenth_mb) * 1024 / (kPhrases - kPhrases / 10);
    state.counters["start_mb"] = start_mb;
    state.counters["peak_mb"] = peak_mb;
    state.counters["pages_over_start"] = pages_over_start;
    state.counters["kb_per_phrase"] = kb_per_phrase;

    std::string shape = one_line ? "one line" : "short lines";
    shape += distinct == 0 ? ", new phrases" : ", " + std::to_string(distinct) + " phrases in turn";
    const std::string run = "run of 10,000 x 500 KB (" + shape + "), ";
    bench::SummaryRow(run + "peak RSS", bench::Fixed(peak_mb, 1) + " MB",
                      bench::Fixed(start_mb, 1) + " MB at start",
                      "+" + bench::Fixed(pages_over_start, 1) + " pages", "within a few pages",
                      bench::Verdict(pages_over_start <= 8));
    // What the first phrase brings once: library code and tables first used (HTTP, the GBK
    // converter, text shaping), the connection, the first page and its glyphs.
    const double pages_over_first = (peak_mb - pause.after_first_mb) / page_mb;
    state.counters["pages_over_first"] = pages_over_first;
    bench::SummaryRow(run + "peak over the first phrase",
                      "+" + bench::Fixed(pages_over_first, 1) + " pages",
                      bench::Fixed(pause.after_first_mb, 1) + " MB after it", "-", "-", "-");
    bench::SummaryRow(
        run + "RSS at the end over start",
        "+" + bench::Fixed(pause.anon_at_end_mb - anon_start_mb, 1) + " MB own",
        "+" + bench::Fixed(pause.file_at_end_mb - file_start_mb, 1) + " MB of files read", "-", "-",
        "-");
    bench::SummaryRow(run + "growth", bench::Fixed(kb_per_phrase, 2) + " KB/phrase", "-", "-",
                      "none beyond the log line", "-");
    const double own_growth = pause.anon_at_end_mb - pause.anon_settled_mb;
    const double log_growth = pause.log_at_end_mb - pause.log_settled_mb;
    state.counters["own_growth_over_log"] = own_growth / log_growth;
    bench::SummaryRow(run + "own memory from phrase 100 to the end",
                      "+" + bench::Fixed(own_growth, 2) + " MB",
                      "+" + bench::Fixed(log_growth, 2) + " MB of log lines",
                      bench::Ratio(own_growth, log_growth), "<= 2x",
                      bench::Verdict(own_growth <= 2 * log_growth));
}

BENCHMARK(BM_RunMemory)
    ->Args({1, 0})
    ->Args({1, 100})
    ->ArgNames({"one_line", "distinct"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace phrasecount

PHRASECOUNT_BENCH_MAIN_WITH_TOOLKIT()
