// Memory over a run: 10,000 phrases of 500 KB pages through the window with the pause
// left out, resident memory read at every pause. The baseline is the window's own resident
// memory before Go; a run should add a few pages to it at most, and nothing per phrase
// beyond its log line. tools/bench.sh gives each run a process of its own, so that the peak
// is the run's. PHRASECOUNT_MEMORY_PHRASES sets another number of phrases, 1,000 or more
// (the figures after phrase 100 need thousands to say anything).
//
// The glyph cache: Qt keeps the image of every character it has drawn, once per font and
// size. BM_GlyphCache draws every character of GB2312, then the rest of GBK, in the phrase
// box and in the result pane, and once more to show that nothing is added a second time:
// that is the bound of what drawing new characters can cost.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/pages.h"
#include "lookup/query_address.h"
#include "tools/standin/results_page.h"
#include "tools/standin/server.h"
#include "ui/Unit1.h"

namespace phrasecount {
namespace {

int Phrases() {
    const char* count = std::getenv("PHRASECOUNT_MEMORY_PHRASES");
    const int phrases = count != nullptr ? std::atoi(count) : 0;
    return phrases >= 1'000 ? phrases : 10'000;
}
constexpr std::size_t kPageBytes = 500 << 10;

// 10000 as "10,000".
std::string Grouped(int number) {
    const std::string digits = std::to_string(number);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

// The program's own memory (anonymous resident pages), in MB.
double OwnMb() { return bench::StatusKb("RssAnon") / 1024; }

// What the program has taken from malloc and not given back, in MB: the memory its objects
// hold, without the free memory that malloc keeps.
double MallocInUseMb() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1 << 20);
}

// The lowest and highest of a figure over a stretch of phrases.
struct Range {
    double low = 0;
    double high = 0;
    void Take(double value, bool first) {
        low = first ? value : std::min(low, value);
        high = first ? value : std::max(high, value);
    }
};

// Reads resident memory at the first and at the last phrase of the run.
class MeasuringPause final : public Pause {
  public:
    MeasuringPause(const toolkit::TLogPane& log, int phrases_in_run)
        : log_(log), run_(phrases_in_run) {}
    void Sleep(int) override {
        ++phrases;
        if (phrases == 1) after_first_mb = bench::RssMb();
        // Between one phrase and the next, the program's own memory moves by a megabyte
        // or more: malloc gives the top of its heap back to the system only now and then,
        // and a freed page or two may lie there. So besides the two moments, the lowest and
        // the highest over the first window after phrase 100 and over the last one.
        if (phrases >= kSettled && phrases < kSettled + kWindow) {
            settled_own.Take(OwnMb(), phrases == kSettled);
        }
        if (phrases > run_ - kWindow) last_own.Take(OwnMb(), phrases == run_ - kWindow + 1);
        if (phrases == kSettled) {
            anon_settled_mb = OwnMb();
            in_use_settled_mb = MallocInUseMb();
            log_settled_mb = static_cast<double>(log_.GetText().size()) / (1 << 20);
            // What is left once malloc gives every free page back; once in a run, it
            // changes nothing that follows.
            malloc_trim(0);
            trimmed_settled_mb = OwnMb();
        }
        if (phrases == run_ / 10) at_tenth_mb = bench::RssMb();
        if (phrases == run_) {
            at_end_mb = bench::RssMb();
            anon_at_end_mb = OwnMb();
            in_use_at_end_mb = MallocInUseMb();
            file_at_end_mb = bench::StatusKb("RssFile") / 1024;
            log_at_end_mb = static_cast<double>(log_.GetText().size()) / (1 << 20);
            malloc_trim(0);
            trimmed_at_end_mb = OwnMb();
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
    static constexpr int kWindow = 100;
    double anon_settled_mb = 0;
    double in_use_settled_mb = 0;
    double in_use_at_end_mb = 0;
    double trimmed_settled_mb = 0;
    double trimmed_at_end_mb = 0;
    double log_settled_mb = 0;
    double log_at_end_mb = 0;
    Range settled_own;
    Range last_own;

  private:
    const toolkit::TLogPane& log_;
    const int run_;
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

    const int phrases = Phrases();
    TForm1 form;
    MeasuringPause pause(*form.Memo1, phrases);
    form.SetPauseForTesting(&pause);
    form.SetSearchHostForTesting("127.0.0.1:" + std::to_string(server.port()));
    for (int n = 0; n < phrases; ++n) {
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
        (pause.at_end_mb - pause.at_tenth_mb) * 1024 / (phrases - phrases / 10);
    state.counters["start_mb"] = start_mb;
    state.counters["peak_mb"] = peak_mb;
    state.counters["pages_over_start"] = pages_over_start;
    state.counters["kb_per_phrase"] = kb_per_phrase;

    std::string shape = one_line ? "one line" : "short lines";
    shape += distinct == 0 ? ", new phrases" : ", " + std::to_string(distinct) + " phrases in turn";
    const std::string run = "run of " + Grouped(phrases) + " x 500 KB (" + shape + "), ";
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
    const double log_growth = pause.log_at_end_mb - pause.log_settled_mb;
    const std::string log_lines = "+" + bench::Fixed(log_growth, 2) + " MB of log lines";
    auto growth_row = [&](const std::string& what, double growth) {
        bench::SummaryRow(run + what, (growth >= 0 ? "+" : "") + bench::Fixed(growth, 2) + " MB",
                          log_lines, bench::Ratio(growth, log_growth), "<= 2x",
                          bench::Verdict(growth <= 2 * log_growth));
    };
    const double own_growth = pause.anon_at_end_mb - pause.anon_settled_mb;
    state.counters["own_growth_over_log"] = own_growth / log_growth;
    growth_row("own memory from phrase 100 to the end", own_growth);
    const double low_growth = pause.last_own.low - pause.settled_own.low;
    const double high_growth = pause.last_own.high - pause.settled_own.high;
    state.counters["own_low_growth_over_log"] = low_growth / log_growth;
    state.counters["own_high_growth_over_log"] = high_growth / log_growth;
    growth_row("own memory, lowest of phrases 100-199 to lowest of the last 100", low_growth);
    growth_row("own memory, highest of phrases 100-199 to highest of the last 100", high_growth);
    const double trimmed_growth = pause.trimmed_at_end_mb - pause.trimmed_settled_mb;
    state.counters["trimmed_growth_over_log"] = trimmed_growth / log_growth;
    growth_row(
        "own memory with malloc's free pages given back (malloc_trim), from phrase 100 "
        "to the end",
        trimmed_growth);
    const double in_use_growth = pause.in_use_at_end_mb - pause.in_use_settled_mb;
    state.counters["in_use_growth_over_log"] = in_use_growth / log_growth;
    growth_row("malloc'd and not freed, from phrase 100 to the end", in_use_growth);
}

// Every double-byte GBK character, in GBK code order: GB2312's (lead and trail bytes A1-FE)
// first, then the rest. Codes that GBK leaves unassigned decode to one replacement character.
std::vector<std::string> GbkCharacters(bool gb2312) {
    std::vector<std::string> characters;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const bool in_gb2312 = lead >= 0xA1 && trail >= 0xA1;
            if (in_gb2312 != gb2312) continue;
            characters.push_back({static_cast<char>(lead), static_cast<char>(trail)});
        }
    }
    return characters;
}

enum class Place { kPhraseBox, kResultPane };

// Draws the characters in the phrase box, a few at a time (it shows a handful), or in the
// result pane, a screenful at a time.
void Draw(TForm1& form, const std::vector<std::string>& characters, Place place) {
    constexpr std::size_t kInBox = 4;
    constexpr std::size_t kPerLine = 40;
    constexpr std::size_t kInPane = 14 * kPerLine;
    const std::size_t step = place == Place::kPhraseBox ? kInBox : kInPane;
    for (std::size_t at = 0; at < characters.size(); at += step) {
        std::string shown;
        for (std::size_t i = at; i < std::min(at + step, characters.size()); ++i) {
            shown += characters[i];
            if (place == Place::kResultPane && (i + 1) % kPerLine == 0) shown += "\r\n";
        }
        if (place == Place::kPhraseBox) {
            form.Edit1->SetText(shown);
            form.Edit1->repaint();
        } else {
            form.Memo2->SetText(shown);
            form.Memo2->viewport()->repaint();
        }
    }
}

struct Growth {
    double own_mb = 0;
    double in_use_mb = 0;
};

void BM_GlyphCache(benchmark::State& state) {
    TForm1 form;
    form.show();
    toolkit::Application->ProcessMessages();
    const std::vector<std::string> gb2312 = GbkCharacters(true);
    const std::vector<std::string> rest = GbkCharacters(false);
    // The characters of the window itself first, so that what follows is only new glyphs.
    for (Place place : {Place::kPhraseBox, Place::kResultPane}) Draw(form, {"\xCD\xAC"}, place);
    auto measure = [&](const std::vector<std::string>& characters, Place place) {
        const double own = OwnMb();
        const double in_use = MallocInUseMb();
        Draw(form, characters, place);
        return Growth{OwnMb() - own, MallocInUseMb() - in_use};
    };
    Growth box_gb2312, box_rest, pane_gb2312, pane_rest, again;
    for (auto _ : state) {
        box_gb2312 = measure(gb2312, Place::kPhraseBox);
        box_rest = measure(rest, Place::kPhraseBox);
        pane_gb2312 = measure(gb2312, Place::kResultPane);
        pane_rest = measure(rest, Place::kResultPane);
        const double own = OwnMb();
        const double in_use = MallocInUseMb();
        for (Place place : {Place::kPhraseBox, Place::kResultPane}) {
            Draw(form, gb2312, place);
            Draw(form, rest, place);
        }
        again = {OwnMb() - own, MallocInUseMb() - in_use};
    }
    const std::size_t gbk_count = gb2312.size() + rest.size();
    auto row = [](const std::string& what, Growth growth, std::size_t characters) {
        const std::string per_character =
            characters > 0
                ? bench::Fixed(growth.own_mb * 1024 / static_cast<double>(characters), 2) +
                      " KB/character"
                : "-";
        bench::SummaryRow("glyph cache, " + what, "+" + bench::Fixed(growth.own_mb, 1) + " MB own",
                          "+" + bench::Fixed(growth.in_use_mb, 1) + " MB malloc'd", per_character,
                          "bounded", "-");
    };
    const std::string gb2312_codes =
        "every GB2312 code (" + Grouped(static_cast<int>(gb2312.size())) + ") drawn once";
    const std::string gbk_codes =
        "every GBK code (" + Grouped(static_cast<int>(gbk_count)) + ") drawn once";
    auto sum = [](Growth a, Growth b) {
        return Growth{a.own_mb + b.own_mb, a.in_use_mb + b.in_use_mb};
    };
    row("phrase box (48 px), " + gb2312_codes, box_gb2312, gb2312.size());
    row("phrase box (48 px), " + gbk_codes, sum(box_gb2312, box_rest), gbk_count);
    row("panes (11 px), " + gb2312_codes, pane_gb2312, gb2312.size());
    row("panes (11 px), " + gbk_codes, sum(pane_gb2312, pane_rest), gbk_count);
    row("every GBK code drawn again in both", again, 0);
    state.counters["box_gbk_mb"] = box_gb2312.own_mb + box_rest.own_mb;
    state.counters["panes_gbk_mb"] = pane_gb2312.own_mb + pane_rest.own_mb;
    state.counters["again_mb"] = again.own_mb;
}

BENCHMARK(BM_RunMemory)
    ->Args({1, 0})
    ->Args({1, 100})
    ->ArgNames({"one_line", "distinct"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

BENCHMARK(BM_GlyphCache)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace phrasecount

PHRASECOUNT_BENCH_MAIN_WITH_TOOLKIT()
