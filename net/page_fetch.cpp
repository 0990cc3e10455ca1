#include "net/page_fetch.h"

#include <utility>

namespace phrasecount::net {

FetchResult PageOf(HttpResult answer) {
    if (!answer) return Fail(std::move(answer).error().reason);
    return std::move(answer->body);
}

}  // namespace phrasecount::net
