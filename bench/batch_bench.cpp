// CPU time per phrase of phrasecount-batch (its library entry, the pause taken out) beside
// the baseline: a small Python program doing the same requests with `requests` and cutting
// with a regular expression, both against the same stand-in on loopback in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "bench/pages.h"
#include "tests/batch_support.h"
#include "tools/standin/results_page.h"
#include "tools/standin/server.h"

namespace phrasecount {
namespace {

// The list length, the divisor of both CPU figures and the count the Python baseline must report.
constexpr int kPhrases = 2000;

// Sleep does nothing, so the run's CPU time holds no waiting between phrases.
class NoPause final : public Pause {
  public:
    void Sleep(int) override {}
};

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// CPU seconds (user and system) of the calling thread: the stand-in's thread apart.
double ThreadCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

double BatchCpuPerPhrase(const std::string& host, const std::string& phrases,
                         const std::string& log) {
    NoPause pause;
    // With -q, output sent to /dev/null keeps printing out of the measured time.
    const int null_fd = ::open("/dev/null", O_WRONLY);
    const double before = ThreadCpuSeconds();
    const int status =
        batch::RunBatch({phrases, "--host", host, "-o", log, "-q"}, pause, {0, null_fd, null_fd});
    const double cpu = ThreadCpuSeconds() - before;
    ::close(null_fd);
    if (status != 0) std::fprintf(stderr, "phrasecount-batch ended with %d\n", status);
    // A failed run still yields a figure; for example, 0.8 s over 2,000 phrases gives 400 us.
    return cpu / kPhrases;
}

double PythonCpuPerPhrase(const std::string& host, const std::string& phrases,
                          const std::string& log) {
    // The script gets the host, the phrase file and its own log, and prints "count cpu_seconds" on
    // standard output.
    const std::string command = std::string("python3 ") + PHRASECOUNT_SOURCE_DIR +
                                "/bench/requests_count.py " + host + " " + phrases + " " + log;
    FILE* python = ::popen(command.c_str(), "r");
    if (python == nullptr) return 0;
    int count = 0;
    double cpu = 0;
    const int read = std::fscanf(python, "%d %lf", &count, &cpu);
    // Any failure returns 0, which the verdict rejects, since it requires python > 0.
    if (::pclose(python) != 0 || read != 2 || count != kPhrases) {
        std::fprintf(stderr, "the Python baseline failed (is python3-requests installed?)\n");
        return 0;
    }
    return cpu / kPhrases;
}

void CpuPerPhrase(benchmark::State& state, std::size_t page_bytes, const char* name) {
    testing_support::TempDir dir;
    std::string list;
    // Lines end in CR LF, as the phrase file is read.
    for (int n = 0; n < kPhrases; ++n) list += BenchPhrase(static_cast<std::size_t>(n)) + "\r\n";
    const std::string phrases = dir.Write("end.txt", list).string();
    standin::PageOptions options;
    options.page_bytes = page_bytes;
    standin::StandIn server(
        [&](const standin::Request& request) { return standin::SearchAnswer(request, options); });
    server.KeepRequests(false);
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    const std::string batch_log = (dir.path() / "batch.log").string();
    const std::string python_log = (dir.path() / "python.log").string();

    double batch = 0, python = 0;
    // With Iterations(1), the figures kept are those of one run of each program.
    for (auto _ : state) {
        batch = BatchCpuPerPhrase(host, phrases, batch_log);
        python = PythonCpuPerPhrase(host, phrases, python_log);
    }
    // Both cut the same fragments, or the comparison would be of different work.
    const bool same = testing_support::ReadAll(batch_log) == testing_support::ReadAll(python_log);
    state.counters["batch_us_per_phrase"] = batch * 1e6;
    state.counters["python_us_per_phrase"] = python * 1e6;
    state.counters["same_log"] = same;
    bench::SummaryRow(std::string("phrasecount-batch CPU per phrase, ") + name,
                      bench::Fixed(batch * 1e6, 0) + " us",
                      bench::Fixed(python * 1e6, 0) + " us (Python requests)",
                      bench::Ratio(batch, python), "<= 0.1x, same log",
                      bench::Verdict(same && python > 0 && batch <= python / 10));
}

void BM_BatchCpuSmallPages(benchmark::State& state) {
    CpuPerPhrase(state, 0, "stand-in's small pages");
}
void BM_BatchCpu100KbPages(benchmark::State& state) {
    CpuPerPhrase(state, 100 * 1024, "100 KB pages");
}

// A single iteration suffices: each run already averages over 2,000 phrases.
BENCHMARK(BM_BatchCpuSmallPages)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_BatchCpu100KbPages)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace phrasecount

BENCHMARK_MAIN();
