#include "id_http.h"

#include "net/page_fetch.h"

// The request the window sends is the client's own: its settings' defaults are the window's.
TIdHTTP::TIdHTTP(QObject* owner) : QObject(owner) {}

phrasecount::FetchResult TIdHTTP::Get(const std::string& address) {
    return phrasecount::net::PageOf(client_.Get(address));
}
