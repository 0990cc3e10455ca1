#include "id_http.h"

#include <utility>

TIdHTTP::TIdHTTP(QObject* owner) : QObject(owner) {
    // What the window stores for its client; nothing else of a request is configurable.
    phrasecount::net::HttpSettings& request = client_.settings();
    request.accept = "text/html, */*";
    request.user_agent = "Mozilla/3.0 (compatible; Indy Library)";
    request.allow_cookies = true;
}

phrasecount::FetchResult TIdHTTP::Get(const std::string& address) {
    phrasecount::net::HttpResult answer = client_.Get(address);
    phrasecount::FetchResult result;
    result.ok = answer.ok;
    result.body = std::move(answer.body);
    result.error = std::move(answer.error);
    return result;
}
