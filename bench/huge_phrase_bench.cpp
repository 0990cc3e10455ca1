// A phrase of 50 MB on one line of end.txt: what the phrase list and the phrase box cost to
// take it and paint it, against a phrase of the few hundred bytes they show of it; and one
// step of a run with that phrase, the fetch answered at once from memory, against the same
// step with the short phrase.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>
#include <vector>

#include "bench/pages.h"
#include "ui/Unit1.h"

namespace phrasecount {
namespace {

constexpr std::size_t kHugeBytes = 50 << 20;
// About what the list and the phrase box show of a phrase.
constexpr std::size_t kShortBytes = 512;

// 同 and two letters over and over, so that bytes and characters do not line up.
std::string Phrase(std::size_t bytes) {
    std::string phrase;
    phrase.reserve(bytes);
    while (phrase.size() + 4 <= bytes)
        phrase +=
            "\xCD\xAC"
            "ab";
    phrase.resize(bytes, 'a');
    return phrase;
}

class NoPause final : public Pause {
  public:
    void Sleep(int) override {}
};

class CannedFetch final : public PageFetcher {
  public:
    FetchResult Get(const std::string&) override {
        return std::string("<html>\xCD\xF8\xD2\xB3\xD4\xBC 1,000 \xD3\xC3\xCA\xB1</html>");
    }
};

// The list and the phrase box taking the phrase and being painted, as at start-up and at
// every step.
double ShowMs(TForm1& form, const std::string& phrase) {
    std::string copy = phrase;  // the list keeps its own; copying it is not showing it
    const auto start = bench::Clock::now();
    form.ListBox1->Clear();
    form.ListBox1->Add(std::move(copy));
    form.Edit1->SetText(phrase);
    QApplication::processEvents();
    const double ms = bench::MillisSince(start);
    form.Edit1->SetText("x");  // so that the next turn sets the phrase again
    QApplication::processEvents();
    return ms;
}

double StepMs(TForm1& form, const std::string& phrase) {
    form.ListBox1->Clear();
    form.ListBox1->Add(std::string(phrase));
    form.Edit1->SetText("x");
    QApplication::processEvents();
    const auto start = bench::Clock::now();
    form.Button1Click();
    QApplication::processEvents();
    return bench::MillisSince(start);
}

template <double (*kMeasure)(TForm1&, const std::string&)>
void Compare(benchmark::State& state, const char* what) {
    const std::string huge = Phrase(kHugeBytes);
    const std::string short_one = Phrase(kShortBytes);
    TForm1 form;
    NoPause pause;
    CannedFetch fetch;
    form.SetPauseForTesting(&pause);
    form.SetFetcherForTesting(&fetch);
    form.show();
    QApplication::processEvents();
    kMeasure(form, short_one);  // the glyphs drawn once, as a run has long since drawn them

    std::vector<double> huge_ms, short_ms;
    for (auto _ : state) {
        huge_ms.push_back(kMeasure(form, huge));
        state.SetIterationTime(huge_ms.back() / 1000);
        short_ms.push_back(kMeasure(form, short_one));
    }
    const double figure = bench::Median(huge_ms);
    const double baseline = bench::Median(short_ms);
    state.counters["huge_ms"] = figure;
    state.counters["short_ms"] = baseline;
    bench::SummaryRow(std::string(what) + ", 50 MB phrase", bench::Fixed(figure, 1) + " ms",
                      bench::Fixed(baseline, 1) + " ms (512-byte phrase)",
                      bench::Ratio(figure, baseline), "-", "-");
}

void BM_HugePhraseShown(benchmark::State& state) {
    Compare<ShowMs>(state, "phrase list and phrase box shown");
}

// The log pane's line holds the whole phrase: its cost is part of the step.
void BM_HugePhraseStep(benchmark::State& state) {
    Compare<StepMs>(state, "run step, fetch from memory");
}

BENCHMARK(BM_HugePhraseShown)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HugePhraseStep)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace phrasecount

PHRASECOUNT_BENCH_MAIN_WITH_TOOLKIT()
