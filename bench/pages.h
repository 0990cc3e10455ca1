#pragma once

// What the benchmark programs share: the pages and phrases they feed the program, the
// clock and memory readings, and the summary rows that tools/bench.sh gathers into its
// table.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "lookup/count_fragment.h"

namespace phrasecount {

// A GBK results page of about `bytes` bytes with both labels near its end (where a real
// page has them after the scripts), either in short lines or as one long line.
inline std::string BenchPage(std::size_t bytes, bool one_line) {
    static const std::string filler =
        "<div class=\"r\">\xCD\xAC\xB3\xF0\xB5\xD0\xE2\xE9 abc 123</div>";
    std::string page;
    page.reserve(bytes + 128);
    while (page.size() + 64 < bytes) {
        page += filler;
        if (!one_line) page += "\n";
    }
    page += PagesMarker;
    page += "1,230,000\xC6\xAA\xA3\xAC";
    page += TimeMarker;
    page += "0.04";
    return page;
}

// The n-th of a list of GBK phrases of four to nine Chinese characters: a million of them
// with their line breaks make about 15 MB.
inline std::string BenchPhrase(std::size_t n) {
    std::string phrase;
    const std::size_t chars = 4 + n % 6;
    std::size_t x = n * 2654435761u + 12345;
    for (std::size_t i = 0; i < chars; ++i) {
        // Lead bytes B0-D7 and trail bytes A1-FE: the common GB2312 hanzi.
        phrase += static_cast<char>(0xB0 + x % 40);
        phrase += static_cast<char>(0xA1 + (x / 40) % 94);
        x = x / 3760 + (n + i + 1) * 7919;
    }
    return phrase;
}

namespace bench {

using Clock = std::chrono::steady_clock;

inline double MillisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// A line of /proc/self/status in kilobytes: "VmRSS" now, "VmHWM" the peak so far.
inline double StatusKb(std::string_view field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':') {
            return std::strtod(line.c_str() + field.size() + 1, nullptr);
        }
    }
    return 0;
}
inline double RssMb() { return StatusKb("VmRSS") / 1024; }
inline double PeakRssMb() { return StatusKb("VmHWM") / 1024; }

// One row of the summary table: a figure, its baseline measured in the same run, and the
// target. Rows go to the file named by PHRASECOUNT_BENCH_SUMMARY (tools/bench.sh sets it),
// else to stdout; fields are separated by tabs.
inline void SummaryRow(std::string_view measure, std::string_view figure, std::string_view baseline,
                       std::string_view ratio, std::string_view target, std::string_view verdict) {
    std::string row;
    for (std::string_view field : {measure, figure, baseline, ratio, target, verdict}) {
        if (!row.empty()) row += '\t';
        row += field;
    }
    row += '\n';
    const char* path = std::getenv("PHRASECOUNT_BENCH_SUMMARY");
    if (path == nullptr || *path == '\0') {
        std::fputs(row.c_str(), stdout);
        return;
    }
    std::ofstream(path, std::ios::app) << row;
}

inline std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// "0.12x": a figure over its baseline.
inline std::string Ratio(double figure, double baseline) {
    return baseline > 0 ? Fixed(figure / baseline, figure / baseline < 0.1 ? 4 : 2) + "x" : "-";
}

inline std::string Verdict(bool met) { return met ? "met" : "MISSED"; }

}  // namespace bench
}  // namespace phrasecount

#ifdef QT_WIDGETS_LIB
// The parts for programs that link the window's toolkit.
#include <QPlainTextEdit>

#include "lookup/elements.h"
#include "lookup/pane_text.h"
#include "ui/qt/application.h"
#include "ui/qt/gbk.h"

namespace phrasecount::bench {

// The baseline pane: a stock QPlainTextEdit, set whole with setPlainText and appended to
// with appendPlainText, with the wrapping of the window's panes and the same pane rules.
class StockPane final : public QPlainTextEdit, public TextPane, public LogSink {
  public:
    explicit StockPane(QWidget* parent) : QPlainTextEdit(parent) {
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    bool ShowPage(std::string_view text) override {
        bytes_ = PaneText(text);
        setPlainText(toolkit::DecodeGbk(bytes_));
        return true;
    }
    std::string GetText() const override { return bytes_; }
    void AppendLine(std::string_view line) override {
        appendPlainText(toolkit::DecodeGbk(line));
        AppendPaneLine(bytes_, line);
    }

  private:
    std::string bytes_;
};

}  // namespace phrasecount::bench

// main() of a benchmark program that uses the toolkit: the offscreen platform unless
// another is asked for, and the application object around the benchmarks, as the program
// has it.
#define PHRASECOUNT_BENCH_MAIN_WITH_TOOLKIT()                               \
    int main(int argc, char** argv) {                                       \
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);                        \
        ::benchmark::Initialize(&argc, argv);                               \
        if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
        ::phrasecount::toolkit::Application->Initialize();                  \
        ::benchmark::RunSpecifiedBenchmarks();                              \
        ::benchmark::Shutdown();                                            \
        ::phrasecount::toolkit::Application->Finalize();                    \
        return 0;                                                           \
    }
#endif
