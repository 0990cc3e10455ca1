#include "id_http.h"

#include <utility>

// The request the window sends is the client's own: its settings' defaults are the window's.
phrasecount::FetchResult TIdHTTP::Get(const std::string& address) {
    phrasecount::net::HttpResult answer = client_.Get(address);
    phrasecount::FetchResult result;
    result.ok = answer.ok;
    result.body = std::move(answer.body);
    result.error = std::move(answer.error);
    return result;
}
