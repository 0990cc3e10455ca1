// The reader of answers fed a server's bytes the way libcurl hands them over: header lines
// one by one, then the body in pieces. It never takes more than its limits, accepts only a
// final 2xx, keeps the body whole, and says why whenever it stops the transfer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/answer_reader.h"
#include "net/cookie_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace phrasecount::net;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const AnswerLimits limits{1000, 300, 3000};
    CookieStore cookies(CookieLimits{5, 5, 100});
    AnswerReader reader(limits, &cookies, "www.example.com", "/s");

    bool going = true;
    std::size_t header_bytes = 0;
    while (going && !reader.accepted() && !input.empty()) {
        const std::size_t end = input.find('\n');
        const std::string_view line =
            input.substr(0, end == std::string_view::npos ? end : end + 1);
        input.remove_prefix(line.size());
        header_bytes += line.size();
        going = reader.OnHeaderLine(line);
    }
    if (going && !reader.accepted() && header_bytes > limits.max_header_bytes) std::abort();

    std::string fed;
    // Pieces of 1 to 7 bytes, as short reads would give.
    for (std::size_t piece = 1; going && !input.empty(); piece = piece % 7 + 1) {
        const std::string_view bytes = input.substr(0, piece);
        input.remove_prefix(bytes.size());
        going = reader.OnBodyBytes(bytes);
        if (going) fed.append(bytes);
    }

    if (going != reader.failure().empty()) std::abort();
    if (reader.accepted() && (reader.status() < 200 || reader.status() > 299)) std::abort();
    if (!reader.accepted() && !fed.empty()) std::abort();
    if (reader.body() != fed || reader.body().size() > limits.max_body_bytes) std::abort();
    if (cookies.size() > 5) std::abort();
    return 0;
}
