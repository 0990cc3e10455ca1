#include "report_page.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "charts.h"
#include "html_text.h"
#include "in_parts.h"
#include "report/page_assets.h"

namespace phrasecount::report {

namespace {

__extension__ typedef unsigned __int128 Product;  // of two counts, exact

constexpr std::size_t kChanges = 10;      // rises and falls listed
constexpr std::size_t kOneSideOnly = 20;  // phrases listed that one run counted and the other not

std::string Base64OfHex(std::string_view hex) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        const auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
        bytes += static_cast<char>(nibble(hex[i]) * 16 + nibble(hex[i + 1]));
    }
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[(value >> 18) & 63];
        out += kDigits[(value >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(value >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[value & 63] : '=';
    }
    return out;
}

// A JSON string that a <script> element holds as data: no "<" can end the element.
void AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::string repaired;
    if (!IsValidText(text)) {
        repaired = ValidText(text);
        text = repaired;
    }
    std::size_t plain = 0;  // where the stretch that needs no escape starts
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte != '"' && byte != '\\' && byte != '<' && byte != '>' &&
            byte != '&') {
            continue;
        }
        out.append(text.substr(plain, i - plain));
        plain = i + 1;
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    out.append(text.substr(plain));
    out += '"';
}

void AppendNumber(std::string& out, const std::optional<std::uint64_t>& number) {
    out += number ? std::to_string(*number) : "null";
}

std::string Cell(std::string_view text, std::string_view cls = {}) {
    std::string cell = cls.empty() ? "<td>" : "<td class=\"" + std::string(cls) + "\">";
    AppendEscaped(cell, text);
    return cell + "</td>";
}

std::string SummaryTable(const std::vector<Run>& runs) {
    std::string html =
        "<table class=\"summary\"><thead><tr><th>run</th><th class=\"number\">phrases</th>"
        "<th class=\"number\">counts got</th><th class=\"number\">no count</th>"
        "<th class=\"number\">failed</th><th class=\"number\">blocked</th><th>from</th>"
        "<th>to</th><th>host</th></tr></thead><tbody>";
    for (const Run& run : runs) {
        const RunSummary summary = Summarize(run);
        std::string hosts;
        for (const std::string& host : summary.hosts) hosts += (hosts.empty() ? "" : ", ") + host;
        html += "<tr>" + Cell(run.name);
        for (const std::size_t n : {summary.phrases, summary.counted, summary.no_count,
                                    summary.failed, summary.blocked}) {
            html += Cell(Grouped(n), "number");
        }
        html += Cell(summary.first_time, "time") + Cell(summary.last_time, "time") + Cell(hosts) +
                "</tr>";
    }
    return html + "</tbody></table>";
}

// How many times the earlier count the later is, as the lists show it.
std::string Ratio(std::uint64_t before, std::uint64_t after) {
    if (before == after) return "=";
    if (before == 0) return "from 0";
    if (after == 0) return "to 0";
    const double ratio = static_cast<double>(after) / static_cast<double>(before);
    const double times = ratio >= 1 ? ratio : 1 / ratio;
    const std::string figure =
        times >= 100 ? Grouped(static_cast<std::uint64_t>(std::llround(times))) : Tenths(times);
    return (ratio >= 1 ? "\xC3\x97" : "\xC3\xB7") + figure;
}

std::string ChangeTable(std::string_view id, const std::vector<Comparison::Pair>& pairs) {
    std::string html = "<table id=\"" + std::string(id) +
                       "\"><thead><tr><th>phrase</th><th class=\"number\">before</th>"
                       "<th class=\"number\">after</th><th class=\"number\">change</th>"
                       "</tr></thead><tbody>";
    for (const auto& pair : pairs) {
        const std::uint64_t before = *pair.before->count, after = *pair.after->count;
        html += "<tr>" + Cell(pair.after->phrase, "phrase") + Cell(Grouped(before), "number") +
                Cell(Grouped(after), "number") + Cell(Ratio(before, after), "number") + "</tr>";
    }
    return html + "</tbody></table>";
}

std::string OneSideTable(std::string_view id, const std::vector<Comparison::Pair>& pairs,
                         bool before_counted) {
    std::string html = "<table id=\"" + std::string(id) +
                       "\"><thead><tr><th>phrase</th><th class=\"number\">count</th>"
                       "<th>in the other run</th></tr></thead><tbody>";
    for (std::size_t i = 0; i < std::min(pairs.size(), kOneSideOnly); ++i) {
        const Record* counted = before_counted ? pairs[i].before : pairs[i].after;
        const Record* other = before_counted ? pairs[i].after : pairs[i].before;
        std::string there = "not in the run";
        if (other) {
            there = OutcomeName(other->outcome);
            if (!other->reason.empty()) there += ": " + other->reason;
        }
        html += "<tr>" + Cell(counted->phrase, "phrase") +
                Cell(Grouped(*counted->count), "number") + Cell(there) + "</tr>";
    }
    html += "</tbody></table>";
    if (pairs.size() > kOneSideOnly) {
        html += "<p class=\"note\">and " + Grouped(pairs.size() - kOneSideOnly) +
                " more (the table of every phrase holds them all)</p>";
    }
    return html;
}

std::string ChangeSection(const std::vector<Run>& runs,
                          const std::vector<PhraseHistory>& histories) {
    const Run& before = runs[runs.size() - 2];
    const Run& after = runs.back();
    Comparison comparison = Compare(before, after);
    std::string html = "<section id=\"change\"><h2>From run to run</h2><p>";
    AppendEscaped(html, before.name);
    html += " \xE2\x86\x92 ";
    AppendEscaped(html, after.name);
    html += ": " + Grouped(comparison.both_counted.size()) + " phrases counted in both, " +
            Grouped(comparison.counted_before_only.size()) + " only in the earlier, " +
            Grouped(comparison.counted_after_only.size()) + " only in the later.</p>";
    html += "<h3>Each phrase, the later run against the earlier</h3>";
    html += ScatterChart(comparison, before.name, after.name);

    // The largest changes by ratio: a / b against c / d without division, exact.
    auto& pairs = comparison.both_counted;
    const auto rises_more = [](const Comparison::Pair& x, const Comparison::Pair& y) {
        const Product left = static_cast<Product>(*x.after->count) * *y.before->count;
        const Product right = static_cast<Product>(*y.after->count) * *x.before->count;
        if (left != right) return left > right;
        return x.after->index < y.after->index;
    };
    const std::size_t listed = std::min(pairs.size(), kChanges);
    std::vector<Comparison::Pair> rises, falls;
    std::partial_sort(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(listed),
                      pairs.end(), rises_more);
    for (std::size_t i = 0; i < listed; ++i) {
        if (*pairs[i].after->count > *pairs[i].before->count) rises.push_back(pairs[i]);
    }
    std::partial_sort(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(listed),
                      pairs.end(), [&](const auto& x, const auto& y) { return rises_more(y, x); });
    for (std::size_t i = 0; i < listed; ++i) {
        if (*pairs[i].after->count < *pairs[i].before->count) falls.push_back(pairs[i]);
    }
    html += "<div class=\"pairs\"><div><h3>The largest rises</h3>" + ChangeTable("rises", rises) +
            "</div><div><h3>The largest falls</h3>" + ChangeTable("falls", falls) + "</div></div>";
    html += "<div class=\"pairs\"><div><h3>Counted in the earlier run only</h3>" +
            OneSideTable("earlier-only", comparison.counted_before_only, true) +
            "</div><div><h3>Counted in the later run only</h3>" +
            OneSideTable("later-only", comparison.counted_after_only, false) + "</div></div>";
    const std::string over_time = OverTimeChart(histories);
    if (!over_time.empty()) {
        html +=
            "<h3>Over time: the largest counts of phrases counted in several runs</h3>" + over_time;
    }
    return html + "</section>";
}

// A row of the table of every phrase: its latest record, and its count before that.
struct Row {
    const Record* record;
    std::optional<std::uint64_t> before;
};

// The rows' data from `begin` to `end`, each row after a comma but the very first.
std::string RowsData(const std::vector<Row>& rows, std::size_t begin, std::size_t end, bool runs) {
    std::string data;
    std::size_t room = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const Record& record = *rows[i].record;
        room += record.phrase.size() + record.reason.size() + record.time.size() +
                record.fragment.size() + 64;
    }
    data.reserve(room);
    for (std::size_t i = begin; i < end; ++i) {
        const Record& record = *rows[i].record;
        data += i == 0 ? "[" : ",\n[";
        data += std::to_string(record.index);
        data += ',';
        AppendJsonString(data, record.phrase);
        data += ',';
        AppendNumber(data, record.count);
        data += ',';
        data += static_cast<char>('0' + static_cast<int>(record.outcome));
        data += ',';
        AppendJsonString(data, record.reason);
        data += ',';
        AppendJsonString(data, record.time);
        data += ',';
        AppendJsonString(data, record.fragment);
        if (runs) {
            data += ',';
            AppendNumber(data, rows[i].before);
        }
        data += ']';
    }
    return data;
}

// A million rows are some hundred megabytes of text: parts of them are made side by side,
// and each goes out as it is, never all of them in one piece.
void WriteRows(const PageSink& out, const std::vector<Row>& rows, bool runs) {
    const std::size_t parts = PartsFor(rows.size(), 50000);
    std::vector<std::string> data(parts);
    const auto bound = [&](std::size_t part) { return rows.size() * part / parts; };
    InParts(parts, [&](std::size_t part) {
        data[part] = RowsData(rows, bound(part), bound(part + 1), runs);
    });
    out("<script type=\"application/json\" id=\"rows\">[");
    for (std::string& part : data) {
        out(part);
        part = std::string();
    }
    out("]</script>\n");
}

std::string TableSection(bool runs) {
    std::string html =
        "<section id=\"phrases\"><h2>Every phrase</h2>"
        "<p class=\"noscript note\">The table of every phrase needs the page's own script, "
        "which this browser does not run.</p>"
        "<div class=\"controls\"><label>Search phrases <input id=\"search\" type=\"search\" "
        "autocomplete=\"off\"></label><span id=\"shown\" aria-live=\"polite\"></span>"
        "<button id=\"first\" type=\"button\">First</button>"
        "<button id=\"previous\" type=\"button\">Previous</button>"
        "<button id=\"next\" type=\"button\">Next</button>"
        "<button id=\"last\" type=\"button\">Last</button></div>";
    html += runs ? "<table id=\"table\" class=\"runs\">" : "<table id=\"table\">";
    html +=
        "<thead><tr><th data-column=\"index\" class=\"number\">#</th>"
        "<th data-column=\"phrase\">phrase</th><th data-column=\"count\" "
        "class=\"number\">count</th>"
        "<th data-column=\"outcome\">outcome</th><th data-column=\"time\">time</th>";
    if (runs) {
        html +=
            "<th data-column=\"before\" class=\"number\">before</th>"
            "<th data-column=\"change\" class=\"number\">change</th>";
    }
    return html +
           "<th "
           "data-column=\"fragment\">fragment</th></tr></thead><tbody></tbody></table></section>";
}

}  // namespace

void WriteReportPage(const std::vector<Run>& runs, const PageSink& out) {
    const bool several = runs.size() >= 2;
    std::vector<PhraseHistory> histories;
    std::vector<Row> rows;
    if (several) {
        histories = Histories(runs);
        rows.reserve(histories.size());
        for (const PhraseHistory& history : histories) {
            rows.push_back({&history.Latest(), history.CountBefore()});
        }
    } else if (!runs.empty()) {
        rows.reserve(runs[0].records.size());
        for (const Record& record : runs[0].records) rows.push_back({&record, std::nullopt});
    }
    // The largest first; of equal counts, the list's order. The keys sit beside the
    // pointers, so that a million of them sort without a visit to each record.
    struct Ranked {
        std::uint64_t count;
        long long index;
        const Record* record;
    };
    std::vector<Ranked> keys;
    for (const Row& row : rows) {
        if (row.record->count) keys.push_back({*row.record->count, row.record->index, row.record});
    }
    SortInParts(keys, [](const Ranked& a, const Ranked& b) {
        if (a.count != b.count) return a.count > b.count;
        if (a.index != b.index) return a.index < b.index;
        return a.record < b.record;
    });
    std::vector<const Record*> ranked;
    std::vector<std::uint64_t> counts;
    ranked.reserve(keys.size());
    counts.reserve(keys.size());
    for (const Ranked& key : keys) {
        ranked.push_back(key.record);
        counts.push_back(key.count);
    }
    keys = {};

    std::string names;
    for (const Run& run : runs) names += (names.empty() ? "" : ", ") + run.name;
    std::string html;
    html +=
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "script-src 'sha256-" +
        Base64OfHex(kPageScriptSha256) + "'; style-src 'sha256-" + Base64OfHex(kPageStyleSha256) +
        "'; base-uri 'none'; form-action 'none'\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>Phrase counts: ";
    AppendEscaped(html, names);
    html += "</title>\n<style>";
    html += kPageStyle;
    html += "</style>\n</head>\n<body>\n<h1>Phrase counts</h1>\n<p class=\"note\">";
    AppendEscaped(html, names);
    html += "</p>\n<section id=\"summary\"><h2>Summary</h2>" + SummaryTable(runs) + "</section>\n";
    if (several) {
        html += "<p class=\"note\">The charts and the table show each phrase's latest record.</p>";
    }
    html += "<section id=\"ranked\"><h2>The counts ranked</h2>";
    if (ranked.empty()) {
        html += "<p>No phrase has a count.</p></section>\n";
    } else {
        html += "<h3>The largest " + std::to_string(std::min<std::size_t>(ranked.size(), 20)) +
                "</h3>" + TopBarsChart(ranked) + "<h3>All " + Grouped(ranked.size()) +
                ", by rank</h3>" + RankCurveChart(ranked) + "</section>\n";
        html += "<section id=\"spread-section\"><h2>How the counts spread</h2>" +
                SpreadChart(counts) + "</section>\n";
    }
    if (several) html += ChangeSection(runs, histories) + "\n";
    html += TableSection(several) + "\n";
    out(html);
    html = {};
    WriteRows(out, rows, several);
    out("<script>");
    out(kPageScript);
    out("</script>\n</body>\n</html>\n");
}

std::string ReportPage(const std::vector<Run>& runs) {
    std::string page;
    WriteReportPage(runs, [&page](std::string_view piece) { page += piece; });
    return page;
}

}  // namespace phrasecount::report
