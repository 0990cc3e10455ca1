#include "net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "net/address.h"
#include "net/answer_reader.h"
#include "net/curl_handle.h"
#include "platform/network.h"

namespace phrasecount::net {
namespace {

void InitCurlOnce() {
    // curl_global_init is not thread-safe on every build; a function-local static is.
    static const CURLcode kInit = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)kInit;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* reader = static_cast<AnswerReader*>(user);
    std::size_t n = size * count;
    return reader->OnHeaderLine({data, n}) ? n : 0;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* reader = static_cast<AnswerReader*>(user);
    std::size_t n = size * count;
    return reader->OnBodyBytes({data, n}) ? n : 0;
}

// libcurl sends a request again on a fresh connection when a kept one breaks before any
// answer. A fetch sends one request: a second connection after the request went out is
// refused here, so the break fails the fetch as it would on a first connection.
struct RequestGuard {
    bool request_sent = false;
    bool resend_refused = false;
};

int OnDebug(CURL*, curl_infotype type, char*, std::size_t, void* user) {
    if (type == CURLINFO_HEADER_OUT) static_cast<RequestGuard*>(user)->request_sent = true;
    return 0;
}

int OnNewSocket(void* user, curl_socket_t, curlsocktype) {
    auto* guard = static_cast<RequestGuard*>(user);
    if (!guard->request_sent) return CURL_SOCKOPT_OK;
    guard->resend_refused = true;
    return CURL_SOCKOPT_ERROR;
}

// Bytes that wait on a kept connection before we have asked anything answer no request of
// ours (a server that sent more than its Content-Length, late): read as the next answer,
// they would hand the next phrase a page that is not its own.
bool KeptConnectionHasInput(CURL* h) {
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(h, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK ||
        socket == CURL_SOCKET_BAD) {
        return false;
    }
    return SocketHasInput(static_cast<std::intptr_t>(socket));
}

// Sets options on one handle until libcurl refuses one, and then names that one.
class CurlOptions {
  public:
    explicit CurlOptions(CURL* handle) : handle_(handle) {}

    template <class Value>
    void Set(CURLoption option, Value value) {
        if (!refusal_.empty()) return;
        const CURLcode code = curl_easy_setopt(handle_, option, value);
        if (code == CURLE_OK) return;
        const curl_easyoption* known = curl_easy_option_by_id(option);
        refusal_ = std::string("libcurl refused the request setting CURLOPT_") +
                   (known != nullptr ? std::string(known->name)
                                     : std::to_string(static_cast<int>(option))) +
                   " (" + curl_easy_strerror(code) + ")";
    }

    // Empty while every option was taken.
    const std::string& refusal() const { return refusal_; }

  private:
    CURL* handle_;
    std::string refusal_;
};

long WholeSeconds(std::chrono::milliseconds limit) {
    auto seconds = std::chrono::ceil<std::chrono::seconds>(limit).count();
    return static_cast<long>(std::max<decltype(seconds)>(seconds, 1));
}

}  // namespace

struct HttpClient::Impl {
    explicit Impl(HttpSettings s) : settings(std::move(s)) {}

    HttpSettings settings;
    CookieStore cookies;
    CurlHandle curl;
    // Both are pointed at by the handle during a transfer; they live here so that nothing
    // the handle points at is ever freed while the handle could look at it.
    CurlHeaderList headers;
    std::optional<AnswerReader> reader;
    RequestGuard guard;
    std::array<char, CURL_ERROR_SIZE> error_text{};

    std::string Configure(const std::string& address, const Address& target);
    bool BuildHeaders(const Address& target);
    void SetConnection(CurlOptions& options);
    void SetRequest(CurlOptions& options, const std::string& address);
    void SetLimits(CurlOptions& options);
    void SetCallbacks(CurlOptions& options);
    std::string Describe(CURLcode code, bool in_headers) const;
};

std::string HttpClient::Impl::Configure(const std::string& address, const Address& target) {
    if (!BuildHeaders(target)) return "out of memory while building the request";
    CurlOptions options(curl.get());
    SetConnection(options);
    SetRequest(options, address);
    SetLimits(options);
    SetCallbacks(options);
    return options.refusal();
}

bool HttpClient::Impl::BuildHeaders(const Address& target) {
    CurlHeaderList list;
    bool built = list.Append("Host: " + target.host_header) &&
                 list.Append("Accept: " + settings.accept) &&
                 list.Append("Accept-Encoding: " + settings.accept_encoding) &&
                 list.Append("User-Agent: " + settings.user_agent);
    if (built && settings.allow_cookies) {
        std::string cookie =
            cookies.CookieHeader(target.host, target.path, CookieStore::Clock::now());
        if (!cookie.empty()) built = list.Append("Cookie: " + cookie);
    }
    if (built) headers = std::move(list);
    return built;
}

void HttpClient::Impl::SetConnection(CurlOptions& options) {
    // One kept connection at most, so that a connection given up for a fresh one is closed
    // rather than kept for a later fetch.
    options.Set(CURLOPT_MAXCONNECTS, 1L);
    options.Set(CURLOPT_FRESH_CONNECT, KeptConnectionHasInput(curl.get()) ? 1L : 0L);
}

// The request goes out as given: one GET over HTTP/1.1, with our headers, straight to the
// host, and the answer is taken as it comes.
void HttpClient::Impl::SetRequest(CurlOptions& options, const std::string& address) {
    options.Set(CURLOPT_URL, address.c_str());
    options.Set(CURLOPT_PROTOCOLS_STR, "http");
    options.Set(CURLOPT_HTTPGET, 1L);
    options.Set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    options.Set(CURLOPT_HTTPHEADER, headers.get());
    // An empty proxy beats http_proxy and friends, which would rewrite the request line.
    options.Set(CURLOPT_PROXY, "");
    options.Set(CURLOPT_PATH_AS_IS, 1L);
    options.Set(CURLOPT_FOLLOWLOCATION, 0L);
    options.Set(CURLOPT_DISALLOW_USERNAME_IN_URL, 1L);
    options.Set(CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    options.Set(CURLOPT_HTTP_CONTENT_DECODING, 0L);
    options.Set(CURLOPT_HTTP09_ALLOWED, 0L);
}

void HttpClient::Impl::SetLimits(CurlOptions& options) {
    options.Set(CURLOPT_NOSIGNAL, 1L);
    options.Set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connect_timeout.count()));
    options.Set(CURLOPT_TIMEOUT_MS, static_cast<long>(settings.total_timeout.count()));
    // Below one byte a second for the whole stall time: nothing is coming. libcurl
    // averages the speed over the last few seconds, so a stall that follows a burst of
    // bytes is noticed up to five seconds later.
    options.Set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    options.Set(CURLOPT_LOW_SPEED_TIME, WholeSeconds(settings.stall_timeout));
    options.Set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.max_body_bytes));
}

void HttpClient::Impl::SetCallbacks(CurlOptions& options) {
    options.Set(CURLOPT_HEADERFUNCTION, &OnHeader);
    options.Set(CURLOPT_HEADERDATA, &*reader);
    options.Set(CURLOPT_WRITEFUNCTION, &OnBody);
    options.Set(CURLOPT_WRITEDATA, &*reader);
    options.Set(CURLOPT_ERRORBUFFER, error_text.data());
    // Verbose only so that the debug callback sees the request go out; nothing is printed.
    options.Set(CURLOPT_VERBOSE, 1L);
    options.Set(CURLOPT_DEBUGFUNCTION, &OnDebug);
    options.Set(CURLOPT_DEBUGDATA, &guard);
    options.Set(CURLOPT_SOCKOPTFUNCTION, &OnNewSocket);
    options.Set(CURLOPT_SOCKOPTDATA, &guard);
}

std::string HttpClient::Impl::Describe(CURLcode code, bool in_headers) const {
    if (code == CURLE_FILESIZE_EXCEEDED) {
        return "the body is over " + std::to_string(settings.max_body_bytes) + " bytes";
    }
    // libcurl gathers a header line whole before we see it and reports a line over its own
    // bound (100 KB) as exhausted memory.
    if (code == CURLE_OUT_OF_MEMORY && in_headers) return "a header line is too long";
    std::string text = curl_easy_strerror(code);
    if (error_text[0] != '\0') text += std::string(" (") + error_text.data() + ")";
    return text;
}

HttpClient::HttpClient(HttpSettings settings) {
    InitCurlOnce();
    impl_ = std::make_unique<Impl>(std::move(settings));
}

HttpClient::~HttpClient() = default;
HttpClient::HttpClient(HttpClient&&) noexcept = default;
HttpClient& HttpClient::operator=(HttpClient&&) noexcept = default;

HttpSettings& HttpClient::settings() { return impl_->settings; }
const CookieStore& HttpClient::cookies() const { return impl_->cookies; }

HttpResult HttpClient::Get(const std::string& address) {
    HttpResult result;
    Impl& d = *impl_;
    if (!d.curl) {
        result.error = "libcurl could not create a handle";
        return result;
    }
    std::optional<Address> target = ParseAddress(address, result.error);
    if (!target) return result;

    const HttpSettings& s = d.settings;
    d.reader.emplace(AnswerLimits{s.max_body_bytes, s.max_header_line_bytes, s.max_header_bytes},
                     s.allow_cookies ? &d.cookies : nullptr, target->host, target->path);
    result.error = d.Configure(address, *target);
    if (!result.error.empty()) return result;

    d.error_text[0] = '\0';
    d.guard = {};
    CURLcode code = curl_easy_perform(d.curl.get());
    AnswerReader& reader = *d.reader;
    result.status = reader.status();
    result.location = reader.location();
    if (code == CURLE_OK && reader.failure().empty() && reader.accepted()) {
        result.ok = true;
        result.body = std::move(reader.body());
    } else if (!reader.failure().empty()) {
        result.error = reader.failure();
    } else if (d.guard.resend_refused) {
        result.error = "the kept connection broke before the answer";
    } else if (code != CURLE_OK) {
        result.error = d.Describe(code, !reader.accepted());
    } else {
        result.error = "the connection ended inside the headers";
    }
    d.reader.reset();
    return result;
}

}  // namespace phrasecount::net
