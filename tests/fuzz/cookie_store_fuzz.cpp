// The cookie store fed Set-Cookie lines from a server: it stays within its bounds, what it
// sends back is a well-formed header value, and nothing ever reaches an unrelated host.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/cookie_store.h"

namespace {

using phrasecount::net::CookieLimits;
using phrasecount::net::CookieStore;

constexpr std::array<std::string_view, 6> kHosts = {
    "www.example.com", "example.com", "a.b.example.com", "127.0.0.1:8080", "[::1]:80", "Localhost"};
constexpr std::array<std::string_view, 4> kPaths = {"/s", "/", "/a/b/c", ""};

bool WellFormed(std::string_view header) {
    return std::none_of(header.begin(), header.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && u != '\t') || u == 0x7F;
    });
}

}  // namespace

// Each line: one byte that picks the answering host, the request path and a clock step,
// then the Set-Cookie value.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const CookieLimits limits{4, 10, 64};
    CookieStore store(limits);
    auto now = CookieStore::Clock::time_point{} + std::chrono::hours{24 * 365 * 54};
    while (!input.empty()) {
        const std::string_view line = input.substr(0, input.find('\n'));
        input.remove_prefix(std::min(input.size(), line.size() + 1));
        if (line.empty()) continue;
        const auto pick = static_cast<unsigned char>(line.front());
        const std::string_view host = kHosts[pick % kHosts.size()];
        const std::string_view path = kPaths[(pick / kHosts.size()) % kPaths.size()];
        now += std::chrono::seconds{pick / 24};
        store.Store(line.substr(1), host, path, now);
        if (store.size() > limits.total) std::abort();

        for (std::string_view asked : kHosts) {
            for (std::string_view asked_path : kPaths) {
                const std::string header = store.CookieHeader(asked, asked_path, now);
                if (!WellFormed(header)) std::abort();
            }
        }
        if (!store.CookieHeader("other.test", "/", now).empty()) std::abort();
        if (!store.CookieHeader("example.org", "/s", now).empty()) std::abort();
    }
    store.Clear();
    if (store.size() != 0 || !store.CookieHeader("www.example.com", "/s", now).empty()) {
        std::abort();
    }
    return 0;
}
