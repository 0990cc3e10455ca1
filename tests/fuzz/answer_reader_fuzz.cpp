// The reader of answers fed a server's bytes in pieces of 1 to 7 bytes, as short reads
// would give, then the server's close. It never takes more than its limits, accepts only a
// final 2xx, and says why whenever it stops.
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

    using State = AnswerReader::State;
    State state = State::kNeedMore;
    for (std::size_t piece = 1; state == State::kNeedMore && !input.empty();
         piece = piece % 7 + 1) {
        const std::string_view bytes = input.substr(0, piece);
        input.remove_prefix(bytes.size());
        state = reader.Feed(bytes);
    }
    if (state == State::kNeedMore) state = reader.End();

    if ((state == State::kFailed) == reader.failure().empty()) std::abort();
    if (state == State::kDone) {
        if (reader.status() < 200 || reader.status() > 299) std::abort();
        if (reader.TakeBody().size() > limits.max_body_bytes) std::abort();
    }
    if (cookies.size() > 5) std::abort();
    return 0;
}
