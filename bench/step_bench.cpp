// One phrase of a lookup run with every part real: the window's HTTP client fetching over
// loopback from the stand-in, the result pane with its layout and paint, the cut, the log
// line and the phrase box; only the one-second pause is left out. Steps of the window
// alternate with the same steps over two baselines, a few of each in turn, so that all see
// the same machine load: a stock QPlainTextEdit given the whole page, and the floor, a
// stock pane given only the page's first screenful (what showing only the visible part
// costs). Each step ends with its panes painted once, as the next phrase's event dispatch
// would paint them.
#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bench/pages.h"
#include "lookup/query_address.h"
#include "panes/pane_bytes.h"
#include "tools/standin/results_page.h"
#include "tools/standin/server.h"
#include "ui/Unit1.h"
#include "ui/qt/gbk.h"

namespace phrasecount {
namespace {

constexpr std::size_t kPhrasesInTurn = 8;
// Steps of one pane in a row. A run's phrases follow each other; a stock step of a big page
// between every two of the window's would leave the window's step with cold caches that no
// run leaves it, and the stock step's with warm ones.
constexpr std::size_t kStepsInARow = 5;

class NoPause final : public Pause {
  public:
    void Sleep(int) override {}
};

// Ends a step the way the next phrase's event dispatch would: what the step changed is
// painted, once. A widget that the step's own dispatch left unpainted (its update came
// after it) is painted by one more dispatch. False when a widget was still not painted:
// the figure would leave its paint out.
class PaintWatch final : public QObject {
  public:
    void Start() {
        painted_.clear();
        qApp->installEventFilter(this);
    }
    bool Finish(std::initializer_list<QWidget*> widgets) {
        if (!AllPainted(widgets)) toolkit::Application->ProcessMessages();
        qApp->removeEventFilter(this);
        return AllPainted(widgets);
    }

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted_.insert(object);
        return false;
    }

  private:
    static QWidget* Target(QWidget* widget) {
        auto* area = qobject_cast<QAbstractScrollArea*>(widget);
        return area != nullptr ? area->viewport() : widget;
    }
    bool Painted(QWidget* widget) const { return painted_.contains(Target(widget)); }
    bool AllPainted(std::initializer_list<QWidget*> widgets) const {
        return std::all_of(widgets.begin(), widgets.end(),
                           [this](QWidget* widget) { return Painted(widget); });
    }
    std::set<QObject*> painted_;
};

// The floor: a stock pane that keeps the page's bytes, as every pane must for the cut, but
// is given only the page's first screenful.
class ScreenfulPane final : public QPlainTextEdit, public TextPane {
  public:
    ScreenfulPane() {
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    // The fewest bytes of the page that fill the pane, found once: the pages of a bench
    // case are all the same.
    void MeasureScreenful(const std::string& page) {
        const std::string text = PaneText(page);
        std::size_t low = 0, high = text.size();
        while (low < high) {
            const std::size_t middle = panes::PieceEnd(text, (low + high) / 2);
            if (middle >= high) break;
            setPlainText(toolkit::DecodeGbk(std::string_view(text).substr(0, middle)));
            QApplication::processEvents();
            if (verticalScrollBar()->maximum() > 0) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        screenful_ = high;
    }
    bool ShowPage(std::string_view text) override {
        bytes_ = PaneText(text);
        setPlainText(toolkit::DecodeGbk(std::string_view(bytes_).substr(0, screenful_)));
        return true;
    }
    std::string GetText() const override { return bytes_; }
    std::size_t screenful() const { return screenful_; }

  private:
    std::string bytes_;
    std::size_t screenful_ = 0;
};

// The stand-in with one page ready, so that it answers at once.
std::unique_ptr<standin::StandIn> ServerOf(const std::string& phrase,
                                           const standin::PageOptions& options) {
    standin::Request request;
    request.raw =
        "GET " + std::string(kQueryPathAndPrefix) + EncodePhrase(phrase) + " HTTP/1.1\r\n\r\n";
    const standin::Answer answer = standin::SearchAnswer(request, options);
    return std::make_unique<standin::StandIn>([answer](const standin::Request&) { return answer; });
}

void BM_LookupStep(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0));
    const bool one_line = state.range(1) != 0;
    const auto server = ServerOf(BenchPhrase(0), {bytes, one_line});
    const std::string host = "127.0.0.1:" + std::to_string(server->port());

    TForm1 form;
    NoPause pause;
    form.SetPauseForTesting(&pause);
    form.SetSearchHostForTesting(host);
    // In a window of its own: over the result pane it would hide it, and Qt does not paint
    // what is hidden.
    const auto stock_owner = std::make_unique<bench::StockPane>(nullptr);
    bench::StockPane* stock = stock_owner.get();
    stock->resize(form.Memo2->size());
    stock->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const auto floor_owner = std::make_unique<ScreenfulPane>();
    ScreenfulPane* floor = floor_owner.get();
    floor->setFont(form.Memo2->font());
    floor->resize(form.Memo2->size());
    form.show();
    stock->show();
    floor->show();
    toolkit::Application->ProcessMessages();

    // The same step over either baseline pane.
    PhraseListElement phrases(*form.ListBox1);
    LogPaneElement log(*form.Memo1);
    PhraseBoxElement phrase_box(*form.Edit1);
    EventStepElement events;
    const auto run_over = [&](TextPane& result) {
        return RunElements{.phrases = phrases,
                           .result = result,
                           .log = log,
                           .phrase_box = phrase_box,
                           .fetch = *form.IdHTTP1,
                           .events = events,
                           .pause = pause,
                           .stop_requested = StopRequested,
                           .search_host = host};
    };
    const RunElements stock_run = run_over(*stock);
    const RunElements floor_run = run_over(*floor);
    PaintWatch paints;
    bool painted = true;
    std::size_t steps = 0;
    // Each step takes another phrase, as a run does, so the phrase box and the log change
    // as they would. A few phrases in turn: a long run has long since drawn the characters
    // its phrases are made of, and the first drawing of a character is not what a step
    // costs.
    auto next_phrase = [&] {
        form.ListBox1->Clear();
        form.ListBox1->Add(BenchPhrase(steps++ % kPhrasesInTurn));
    };
    auto window_step = [&] {
        next_phrase();
        paints.Start();
        form.Button1Click();
        painted = paints.Finish({form.Memo2, form.Memo1, form.Edit1}) && painted;
    };
    auto stock_step = [&] {
        next_phrase();
        paints.Start();
        RunLookup(stock_run);
        painted = paints.Finish({stock, form.Memo1, form.Edit1}) && painted;
    };
    auto floor_step = [&] {
        next_phrase();
        paints.Start();
        RunLookup(floor_run);
        painted = paints.Finish({floor, form.Memo1, form.Edit1}) && painted;
    };
    window_step();
    floor->MeasureScreenful(form.Memo2->GetText());
    for (std::size_t n = 0; n < kPhrasesInTurn; ++n) {
        window_step();
        stock_step();
        floor_step();
    }
    const std::string fragment = CountFragment(form.Memo2->GetText());
    if (fragment.empty() || fragment != CountFragment(stock->GetText()) ||
        fragment != CountFragment(floor->GetText())) {
        state.SkipWithError("the page's fragment was not cut");
        return;
    }

    std::vector<double> window_ms, stock_ms, floor_ms;
    for (auto _ : state) {
        const auto start = bench::Clock::now();
        window_step();
        window_ms.push_back(bench::MillisSince(start));
        state.SetIterationTime(window_ms.back() / 1000);

        if (window_ms.size() % kStepsInARow != 0) continue;
        for (std::size_t n = 0; n < kStepsInARow; ++n) {
            const auto stock_start = bench::Clock::now();
            stock_step();
            stock_ms.push_back(bench::MillisSince(stock_start));
        }
        for (std::size_t n = 0; n < kStepsInARow; ++n) {
            const auto floor_start = bench::Clock::now();
            floor_step();
            floor_ms.push_back(bench::MillisSince(floor_start));
        }
    }
    if (!painted) {
        state.SkipWithError("a pane was left unpainted by its step");
        return;
    }
    const double window = bench::Median(window_ms);
    const double baseline = bench::Median(stock_ms);
    const double lowest = bench::Median(floor_ms);
    state.counters["window_ms"] = window;
    state.counters["stock_ms"] = baseline;
    state.counters["floor_ms"] = lowest;
    state.counters["ratio"] = window / baseline;
    state.counters["over_floor"] = window / lowest;
    state.counters["screenful_bytes"] = static_cast<double>(floor->screenful());

    std::string name = "step " + std::to_string(bytes >> 10) + " KB, ";
    name += one_line ? "one line" : "short lines";
    bench::SummaryRow(
        name + ", over its floor", bench::Fixed(window, 2) + " ms",
        bench::Fixed(lowest, 2) + " ms (first " + std::to_string(floor->screenful()) + " bytes)",
        bench::Ratio(window, lowest), "<= 1.3x", bench::Verdict(window <= 1.3 * lowest));
    bench::SummaryRow(name + ", over the stock pane", bench::Fixed(window, 2) + " ms",
                      bench::Fixed(baseline, 1) + " ms", bench::Ratio(window, baseline), "-", "-");
}

template <int64_t... kSizes>
void PageSizes(benchmark::internal::Benchmark* b) {
    for (int64_t size : {kSizes...}) {
        for (int64_t one_line : {0, 1}) b->Args({size, one_line});
    }
    b->ArgNames({"bytes", "one_line"})->UseManualTime()->Unit(benchmark::kMillisecond);
}

// Small pages take more steps: their figure is the noisiest, and their steps are cheap.
BENCHMARK(BM_LookupStep)->Apply(PageSizes<100 << 10>)->Iterations(8 * kStepsInARow);
BENCHMARK(BM_LookupStep)->Apply(PageSizes<1 << 20, 4 << 20>)->Iterations(3 * kStepsInARow);

// A click into the result pane holding a 1 MB page: the pane takes the rest of the page
// (PaneWidget) and paints. The page is one line with no place to wrap, letters and the
// punctuation of minified code; Qt lays such a word out in time growing with its square
// unless the pane cuts it where its rows start. Baseline: a 1 MB page on one line of
// markup with blanks, the same click.
void BM_ClickIntoPage(benchmark::State& state) {
    std::string unbroken;
    static constexpr std::string_view kRun = "abc.def_ghi=jklMNO123pqr";
    while (unbroken.size() < (1 << 20)) unbroken += kRun;
    const std::string markup = BenchPage(1 << 20, true);
    TForm1 form;
    form.show();
    toolkit::Application->ProcessMessages();
    const auto click = [&](const std::string& page) {
        form.Button1->setFocus();
        form.Memo2->SetText(page);
        toolkit::Application->ProcessMessages();
        const auto start = bench::Clock::now();
        form.Memo2->setFocus();
        form.Memo2->repaint();
        const double ms = bench::MillisSince(start);
        return form.Memo2->GetText() == PaneText(page) ? ms : -1;
    };
    std::vector<double> unbroken_ms, markup_ms;
    for (auto _ : state) {
        unbroken_ms.push_back(click(unbroken));
        state.SetIterationTime(unbroken_ms.back() / 1000);
        markup_ms.push_back(click(markup));
    }
    if (std::min(*std::min_element(unbroken_ms.begin(), unbroken_ms.end()),
                 *std::min_element(markup_ms.begin(), markup_ms.end())) < 0) {
        state.SkipWithError("the pane did not take the whole page");
        return;
    }
    const double figure = bench::Median(unbroken_ms);
    const double baseline = bench::Median(markup_ms);
    state.counters["unbroken_ms"] = figure;
    state.counters["markup_ms"] = baseline;
    bench::SummaryRow("click into a 1024 KB page, one line with no place to wrap",
                      bench::Fixed(figure, 1) + " ms",
                      bench::Fixed(baseline, 1) + " ms (one line of markup)",
                      bench::Ratio(figure, baseline), "bounded (was minutes)", "-");
}

BENCHMARK(BM_ClickIntoPage)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace phrasecount

PHRASECOUNT_BENCH_MAIN_WITH_TOOLKIT()
