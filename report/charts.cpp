#include "charts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "html_text.h"
#include "log_scale.h"

namespace phrasecount::report {

namespace {

constexpr int kWidth = 760;
constexpr std::size_t kTopBars = 20;
constexpr std::size_t kCurveMarks = 400;  // beyond: the curve through ranks spaced evenly in log
constexpr std::size_t kScatterPoints = 2000;  // beyond: cells of how many phrases fall there
constexpr int kScatterCells = 60;
constexpr std::size_t kOverTimeLines = 10;
constexpr int kColours = 10;  // the page's classes c0..c9

std::string Open(std::string_view id, int width, int height, std::string_view label) {
    std::string svg = "<svg id=\"" + std::string(id) +
                      "\" class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                      std::to_string(width) + ' ' + std::to_string(height) +
                      "\" role=\"img\" aria-label=\"";
    AppendEscaped(svg, label);
    return svg + "\">";
}

void Text(std::string& svg, double x, double y, std::string_view anchor, std::string_view cls,
          std::string_view text) {
    svg += "<text x=\"" + Tenths(x) + "\" y=\"" + Tenths(y) + "\" text-anchor=\"" +
           std::string(anchor) + "\" class=\"" + std::string(cls) + "\">";
    AppendEscaped(svg, text);
    svg += "</text>";
}

void Line(std::string& svg, double x1, double y1, double x2, double y2, std::string_view cls) {
    svg += "<line x1=\"" + Tenths(x1) + "\" y1=\"" + Tenths(y1) + "\" x2=\"" + Tenths(x2) +
           "\" y2=\"" + Tenths(y2) + "\" class=\"" + std::string(cls) + "\"/>";
}

void Title(std::string& svg, std::string_view phrase, std::string_view what) {
    svg += "<title>";
    AppendEscaped(svg, phrase);
    svg += ": ";
    AppendEscaped(svg, what);
    svg += "</title>";
}

void Mark(std::string& svg, double x, double y, std::string_view cls, std::string_view phrase,
          std::string_view what) {
    svg += "<circle class=\"" + std::string(cls) + "\" cx=\"" + Tenths(x) + "\" cy=\"" + Tenths(y) +
           "\" r=\"3\">";
    Title(svg, phrase, what);
    svg += "</circle>";
}

// Grid lines and labels of a log axis across [from, to] (pixels) at each power of ten.
void LogAxis(std::string& svg, const LogScale& scale, bool vertical, double from, double to,
             double across_from, double across_to) {
    for (int power = 0; power <= scale.decades(); ++power) {
        const double at = from + (to - from) * power / scale.decades();
        if (vertical) {
            Line(svg, across_from, at, across_to, at, "grid");
            Text(svg, across_from - 6, at + 4, "end", "tick", DecadeName(power));
        } else {
            Line(svg, at, across_from, at, across_to, "grid");
            Text(svg, at, across_to + 16, "middle", "tick", DecadeName(power));
        }
    }
}

std::uint64_t CountOf(const Record* record) { return record->count.value_or(0); }

}  // namespace

std::string TopBarsChart(const std::vector<const Record*>& ranked) {
    const std::size_t bars = std::min(ranked.size(), kTopBars);
    constexpr int kLabels = 230, kRight = 90, kRow = 24, kTop = 30;
    const int height = kTop + static_cast<int>(bars) * kRow + 10;
    std::string svg = Open("top-bars", kWidth, height, "The largest counts, on a log scale");
    const LogScale scale(ranked.empty() ? 1 : CountOf(ranked.front()));
    const double left = kLabels, right = kWidth - kRight;
    for (int power = 0; power <= scale.decades(); ++power) {
        const double x = left + (right - left) * power / scale.decades();
        Line(svg, x, kTop - 6, x, height - 10, "grid");
        Text(svg, x, kTop - 12, "middle", "tick", DecadeName(power));
    }
    for (std::size_t i = 0; i < bars; ++i) {
        const Record& record = *ranked[i];
        const double y = kTop + static_cast<double>(i) * kRow;
        const double width = std::max(1.0, (right - left) * scale.At(CountOf(&record)));
        const std::string count = Grouped(CountOf(&record));
        svg += "<g class=\"bar\">";
        Title(svg, record.phrase, count);
        Text(svg, left - 8, y + 16, "end", "label", Shortened(record.phrase, 24));
        svg += "<rect x=\"" + Tenths(left) + "\" y=\"" + Tenths(y + 3) + "\" width=\"" +
               Tenths(width) + "\" height=\"" + std::to_string(kRow - 6) + "\"/>";
        Text(svg, left + width + 6, y + 16, "start", "value", count);
        svg += "</g>";
    }
    return svg + "</svg>";
}

std::string RankCurveChart(const std::vector<const Record*>& ranked) {
    constexpr int kHeight = 320, kLeft = 60, kRight = 20, kTop = 16, kBottom = 44;
    std::string svg =
        Open("rank-curve", kWidth, kHeight, "Every count by its rank, log on both axes");
    const LogScale counts(ranked.empty() ? 1 : CountOf(ranked.front()));
    const LogScale ranks(std::max<std::size_t>(ranked.size(), 1));
    const double left = kLeft, right = kWidth - kRight, top = kTop, bottom = kHeight - kBottom;
    LogAxis(svg, counts, true, bottom, top, left, right);
    LogAxis(svg, ranks, false, left, right, top, bottom);
    Text(svg, (left + right) / 2, kHeight - 6, "middle", "axis", "rank");
    // Ranks 1, 2, ... at first, then spaced evenly in log, so that 10 phrases and a million
    // give curves of as many points.
    std::vector<std::size_t> picked;
    if (ranked.size() <= kCurveMarks) {
        for (std::size_t rank = 1; rank <= ranked.size(); ++rank) picked.push_back(rank);
    } else {
        // Each rank once: where the even spacing gives a rank twice (at the top), the next.
        const double n = static_cast<double>(ranked.size());
        for (std::size_t i = 0; i < kCurveMarks; ++i) {
            const double spaced =
                std::pow(n, static_cast<double>(i) / static_cast<double>(kCurveMarks - 1));
            std::size_t rank = static_cast<std::size_t>(std::llround(spaced));
            if (!picked.empty()) rank = std::max(rank, picked.back() + 1);
            picked.push_back(std::min(rank, ranked.size() - (kCurveMarks - 1 - i)));
        }
    }
    const auto x_of = [&](std::size_t rank) { return left + (right - left) * ranks.At(rank); };
    const auto y_of = [&](std::size_t rank) {
        return bottom - (bottom - top) * counts.At(CountOf(ranked[rank - 1]));
    };
    svg += "<polyline class=\"curve\" points=\"";
    for (const std::size_t rank : picked) {
        svg += Tenths(x_of(rank)) + ',' + Tenths(y_of(rank)) + ' ';
    }
    svg += "\"/>";
    for (const std::size_t rank : picked) {
        const Record& record = *ranked[rank - 1];
        Mark(svg, x_of(rank), y_of(rank), "mark", record.phrase,
             Grouped(CountOf(&record)) + " (rank " + Grouped(rank) + ")");
    }
    return svg + "</svg>";
}

std::string SpreadChart(const std::vector<std::uint64_t>& counts) {
    // Bin 0: a count of 0; bin b: counts from 10^(b-1) to below 10^b.
    std::vector<std::size_t> bins(1, 0);
    for (std::uint64_t count : counts) {
        std::size_t bin = 0;
        while (count > 0) {
            count /= 10;
            ++bin;
        }
        if (bins.size() <= bin) bins.resize(bin + 1, 0);
        ++bins[bin];
    }
    if (bins.size() == 1) bins.resize(2, 0);
    constexpr int kHeight = 280, kLeft = 60, kRight = 20, kTop = 24, kBottom = 44;
    std::string svg =
        Open("spread", kWidth, kHeight, "How many phrases have counts of each order of magnitude");
    const std::size_t most = *std::max_element(bins.begin(), bins.end());
    const double left = kLeft, right = kWidth - kRight, top = kTop, bottom = kHeight - kBottom;
    const double slot = (right - left) / static_cast<double>(bins.size());
    Line(svg, left, bottom, right, bottom, "grid");
    for (std::size_t bin = 0; bin < bins.size(); ++bin) {
        const std::string range = bin == 0 ? std::string("0")
                                           : DecadeName(static_cast<int>(bin) - 1) +
                                                 "\xE2\x80\x93" + DecadeName(static_cast<int>(bin));
        const double height =
            most == 0 ? 0
                      : (bottom - top) * static_cast<double>(bins[bin]) / static_cast<double>(most);
        const double x = left + slot * static_cast<double>(bin);
        svg += "<g class=\"bar\">";
        Title(svg, bin == 0 ? "count 0" : "counts from " + range, Grouped(bins[bin]) + " phrases");
        svg += "<rect x=\"" + Tenths(x + 3) + "\" y=\"" + Tenths(bottom - height) + "\" width=\"" +
               Tenths(slot - 6) + "\" height=\"" + Tenths(height) + "\"/>";
        Text(svg, x + slot / 2, bottom - height - 5, "middle", "value", Grouped(bins[bin]));
        Text(svg, x + slot / 2, bottom + 16, "middle", "tick", range);
        svg += "</g>";
    }
    Text(svg, (left + right) / 2, kHeight - 6, "middle", "axis", "count");
    return svg + "</svg>";
}

std::string ScatterChart(const Comparison& comparison, const std::string& before_name,
                         const std::string& after_name) {
    constexpr int kSide = 440, kLeft = 70, kBottom = 50, kTop = 16;
    const int width = kLeft + kSide + 30, height = kTop + kSide + kBottom;
    std::string svg = Open("scatter", width, height,
                           "Each phrase's count in one run against the other, log on both axes");
    std::uint64_t largest = 1;
    for (const auto& pair : comparison.both_counted) {
        largest = std::max({largest, CountOf(pair.before), CountOf(pair.after)});
    }
    const LogScale scale(largest);
    const double left = kLeft, right = kLeft + kSide, top = kTop, bottom = kTop + kSide;
    LogAxis(svg, scale, true, bottom, top, left, right);
    LogAxis(svg, scale, false, left, right, top, bottom);
    Line(svg, left, bottom, right, top, "same");
    Text(svg, (left + right) / 2, height - 8, "middle", "axis", before_name);
    svg += "<text class=\"axis\" text-anchor=\"middle\" transform=\"translate(14 " +
           Tenths((top + bottom) / 2) + ") rotate(-90)\">";
    AppendEscaped(svg, after_name);
    svg += "</text>";
    const auto x_of = [&](const Record* r) { return left + kSide * scale.At(CountOf(r)); };
    const auto y_of = [&](const Record* r) { return bottom - kSide * scale.At(CountOf(r)); };
    const auto what = [](const Comparison::Pair& pair) {
        return Grouped(CountOf(pair.before)) + " \xE2\x86\x92 " + Grouped(CountOf(pair.after));
    };
    if (comparison.both_counted.size() <= kScatterPoints) {
        for (const auto& pair : comparison.both_counted) {
            Mark(svg, x_of(pair.before), y_of(pair.after), "mark", pair.after->phrase, what(pair));
        }
        return svg + "</svg>";
    }
    std::map<std::pair<int, int>, std::size_t> cells;
    const auto cell_of = [](double at) {
        return std::clamp(static_cast<int>(at * kScatterCells), 0, kScatterCells - 1);
    };
    for (const auto& pair : comparison.both_counted) {
        ++cells[{cell_of(scale.At(CountOf(pair.before))), cell_of(scale.At(CountOf(pair.after)))}];
    }
    std::size_t fullest = 1;
    for (const auto& [cell, phrases] : cells) fullest = std::max(fullest, phrases);
    const double side = static_cast<double>(kSide) / kScatterCells;
    for (const auto& [cell, phrases] : cells) {
        // Shades in log: a cell of one phrase still shows beside one of a hundred thousand.
        const int shade = 1 + static_cast<int>(std::log(static_cast<double>(phrases)) /
                                               std::log(static_cast<double>(fullest) + 1) * 8);
        svg += "<rect class=\"cell s" + std::to_string(std::min(shade, 8)) + "\" x=\"" +
               Tenths(left + side * cell.first) + "\" y=\"" +
               Tenths(bottom - side * (cell.second + 1)) + "\" width=\"" + Tenths(side) +
               "\" height=\"" + Tenths(side) + "\"><title>" + Grouped(phrases) +
               " phrases</title></rect>";
    }
    return svg + "</svg>";
}

std::string OverTimeChart(const std::vector<PhraseHistory>& histories) {
    struct Point {
        long long seconds;
        std::uint64_t count;
        const std::string* time;
    };
    struct Series {
        const PhraseHistory* history;
        std::vector<Point> points;
    };
    std::vector<Series> series;
    for (const PhraseHistory& history : histories) {
        Series one{&history, {}};
        for (const auto& entry : history.entries) {
            const auto seconds = SecondsOfTime(entry.record->time);
            if (entry.record->count && seconds) {
                one.points.push_back({*seconds, *entry.record->count, &entry.record->time});
            }
        }
        if (one.points.size() >= 2 && one.points.front().seconds != one.points.back().seconds) {
            series.push_back(std::move(one));
        }
    }
    if (series.empty()) return {};
    const auto latest = [](const Series& s) { return s.points.back().count; };
    const std::size_t shown = std::min(series.size(), kOverTimeLines);
    std::partial_sort(series.begin(), series.begin() + static_cast<std::ptrdiff_t>(shown),
                      series.end(), [&](const Series& a, const Series& b) {
                          if (latest(a) != latest(b)) return latest(a) > latest(b);
                          return a.history->Latest().index < b.history->Latest().index;
                      });
    series.resize(shown);
    Point first = series[0].points.front(), last = first;
    std::uint64_t largest = 1;
    for (const Series& s : series) {
        for (const Point& point : s.points) {
            if (point.seconds < first.seconds) first = point;
            if (point.seconds > last.seconds) last = point;
            largest = std::max(largest, point.count);
        }
    }
    constexpr int kHeight = 320, kLeft = 60, kRight = 20, kTop = 16, kBottom = 44;
    std::string svg = Open("over-time", kWidth, kHeight,
                           "The largest counts of phrases counted in several runs, over time");
    const LogScale scale(largest);
    const double left = kLeft, right = kWidth - kRight, top = kTop, bottom = kHeight - kBottom;
    LogAxis(svg, scale, true, bottom, top, left, right);
    const auto x_of = [&](long long seconds) {
        return left + (right - left) * static_cast<double>(seconds - first.seconds) /
                          static_cast<double>(last.seconds - first.seconds);
    };
    const auto y_of = [&](std::uint64_t count) {
        return bottom - (bottom - top) * scale.At(count);
    };
    for (std::size_t i = 0; i < series.size(); ++i) {
        const std::string& phrase = series[i].history->Latest().phrase;
        svg += "<g class=\"series c" + std::to_string(i % kColours) + "\">";
        svg += "<polyline class=\"line\" points=\"";
        for (const Point& point : series[i].points) {
            svg += Tenths(x_of(point.seconds)) + ',' + Tenths(y_of(point.count)) + ' ';
        }
        svg += "\">";
        Title(svg, phrase, Grouped(series[i].points.back().count));
        svg += "</polyline>";
        for (const Point& point : series[i].points) {
            Mark(svg, x_of(point.seconds), y_of(point.count), "mark", phrase,
                 Grouped(point.count) + " at " + *point.time);
        }
        svg += "</g>";
    }
    Text(svg, left, bottom + 16, "start", "tick", *first.time);
    Text(svg, right, bottom + 16, "end", "tick", *last.time);
    Text(svg, (left + right) / 2, kHeight - 6, "middle", "axis", "time (UTC)");
    svg += "</svg><ul class=\"legend\">";
    for (std::size_t i = 0; i < series.size(); ++i) {
        svg += "<li class=\"c" + std::to_string(i % kColours) + "\">";
        AppendEscaped(svg, series[i].history->Latest().phrase);
        svg += "</li>";
    }
    return svg + "</ul>";
}

}  // namespace phrasecount::report
