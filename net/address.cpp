#include "net/address.h"

#include <curl/curl.h>

#include <memory>

namespace phrasecount::net {
namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

struct PartDeleter {
    void operator()(char* part) const { curl_free(part); }
};

std::optional<std::string> GetPart(CURLU* url, CURLUPart part, unsigned flags = 0) {
    char* raw = nullptr;
    if (curl_url_get(url, part, &raw, flags) != CURLUE_OK || raw == nullptr) return std::nullopt;
    std::unique_ptr<char, PartDeleter> owned(raw);
    return std::string(raw);
}

// The address as a message quotes it: whole when short, else its start and its length, so
// that the message of a long phrase's address stays a line (the phrase is logged anyway).
std::string Quoted(const std::string& address) {
    constexpr std::size_t kShown = 200;
    if (address.size() <= kShown) return '"' + address + '"';
    return '"' + address.substr(0, kShown) + "...\" (" + std::to_string(address.size()) + " bytes)";
}

}  // namespace

std::optional<Address> ParseAddress(const std::string& address, std::string& error) {
    UrlHandle url(curl_url());
    if (!url) {
        error = "out of memory while reading the address";
        return std::nullopt;
    }
    CURLUcode rc = curl_url_set(url.get(), CURLUPART_URL, address.c_str(),
                                CURLU_PATH_AS_IS | CURLU_DISALLOW_USER);
    if (rc != CURLUE_OK) {
        error = "bad address " + Quoted(address) + ": " + curl_url_strerror(rc);
        return std::nullopt;
    }
    if (GetPart(url.get(), CURLUPART_SCHEME) != "http") {
        error = "not a plain http address: " + Quoted(address);
        return std::nullopt;
    }
    Address out;
    out.host = GetPart(url.get(), CURLUPART_HOST).value_or("");
    if (out.host.empty()) {
        error = "no host in the address " + Quoted(address);
        return std::nullopt;
    }
    out.host_header = out.host;
    if (auto port = GetPart(url.get(), CURLUPART_PORT, CURLU_NO_DEFAULT_PORT)) {
        out.host_header.append(":").append(*port);
    }
    out.path = GetPart(url.get(), CURLUPART_PATH).value_or("");
    if (out.path.empty()) out.path.push_back('/');
    return out;
}

}  // namespace phrasecount::net
