#include "net/http_client.h"

#include <curl/curl.h>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#endif

#include <algorithm>
#include <array>
#include <optional>

#include "net/address.h"
#include "net/answer_reader.h"
#include "net/curl_handle.h"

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
#ifdef _WIN32
    WSAPOLLFD waiting{socket, POLLRDNORM, 0};
    return ::WSAPoll(&waiting, 1, 0) > 0;
#else
    pollfd waiting{socket, POLLIN, 0};
    return ::poll(&waiting, 1, 0) > 0;
#endif
}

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
    std::string Describe(CURLcode code, bool in_headers) const;
};

std::string HttpClient::Impl::Configure(const std::string& address, const Address& target) {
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
    if (!built) return "out of memory while building the request";
    headers = std::move(list);

    CURL* h = curl.get();
    const std::size_t max_body = settings.max_body_bytes;
    // One kept connection at most, so that a connection given up for a fresh one is closed
    // rather than kept for a later fetch.
    const long fresh = KeptConnectionHasInput(h) ? 1L : 0L;
    bool ok =
        curl_easy_setopt(h, CURLOPT_MAXCONNECTS, 1L) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, fresh) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_URL, address.c_str()) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http") == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)) ==
            CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK &&
        // An empty proxy beats http_proxy and friends, which would rewrite the request line.
        curl_easy_setopt(h, CURLOPT_PROXY, "") == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_DISALLOW_USERNAME_IN_URL, 1L) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED)) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_HTTP_CONTENT_DECODING, 0L) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_HTTP09_ALLOWED, 0L) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(settings.connect_timeout.count())) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(settings.total_timeout.count())) == CURLE_OK &&
        // Below one byte a second for the whole stall time: nothing is coming. libcurl
        // averages the speed over the last few seconds, so a stall that follows a burst of
        // bytes is noticed up to five seconds later.
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, WholeSeconds(settings.stall_timeout)) ==
            CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_body)) ==
            CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnHeader) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_HEADERDATA, &*reader) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &*reader) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_text.data()) == CURLE_OK &&
        // Verbose only so that the debug callback sees the request go out; nothing is printed.
        curl_easy_setopt(h, CURLOPT_VERBOSE, 1L) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &OnDebug) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_DEBUGDATA, &guard) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_SOCKOPTFUNCTION, &OnNewSocket) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_SOCKOPTDATA, &guard) == CURLE_OK;
    return ok ? std::string{} : "libcurl refused a request setting";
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
