#pragma once

#include "lookup/elements.h"
#include "net/http_client.h"

namespace phrasecount::net {

// What the lookup run takes from an HTTP fetch: the page's body, or the fetch's reason. The
// window, phrasecount-batch and the tests all hand the run their answers through it.
FetchResult PageOf(HttpResult answer);

}  // namespace phrasecount::net
