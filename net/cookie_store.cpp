#include "net/cookie_store.h"

#include <algorithm>

#include "net/cookie_date.h"
#include "text/ascii.h"

namespace phrasecount::net {
namespace {

using std::chrono::sys_seconds;

// Browsers cap every lifetime at 400 days (RFC 6265bis); it also keeps far dates from
// overflowing the clock's range.
constexpr std::chrono::seconds kLongestLife = std::chrono::hours{24 * 400};
constexpr std::size_t kMaxAttributeBytes = 1024;

bool HasControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && u != '\t') || u == 0x7F;
    });
}

// "Example.COM:8080" -> "example.com"; "[::1]:80" -> "[::1]".
std::string CanonicalHost(std::string_view host) {
    if (!host.empty() && host.front() == '[') {
        std::size_t close = host.find(']');
        if (close != std::string_view::npos) host = host.substr(0, close + 1);
    } else if (std::count(host.begin(), host.end(), ':') == 1) {
        host = host.substr(0, host.find(':'));
    }
    return Lower(host);
}

bool IsIpAddress(std::string_view host) {
    if (host.find(':') != std::string_view::npos) return true;
    return !host.empty() && std::all_of(host.begin(), host.end(),
                                        [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

bool DomainMatch(std::string_view host, std::string_view domain) {
    if (host == domain) return true;
    return host.size() > domain.size() && host.ends_with(domain) &&
           host[host.size() - domain.size() - 1] == '.' && !IsIpAddress(host);
}

bool PathMatch(std::string_view request_path, std::string_view cookie_path) {
    if (request_path == cookie_path) return true;
    if (!request_path.starts_with(cookie_path)) return false;
    return cookie_path.ends_with('/') || request_path[cookie_path.size()] == '/';
}

std::string DefaultPath(std::string_view request_path) {
    if (request_path.empty() || request_path.front() != '/') return "/";
    std::size_t last = request_path.rfind('/');
    if (last == 0) return "/";
    return std::string(request_path.substr(0, last));
}

// Max-Age: an optional minus and digits, anything else makes the attribute void.
std::optional<long long> ParseMaxAge(std::string_view text) {
    if (text.empty()) return std::nullopt;
    bool negative = text.front() == '-';
    if (negative) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        if (value < 1'000'000'000'000) value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

bool Expired(const std::optional<sys_seconds>& expiry, std::chrono::system_clock::time_point now) {
    return expiry && *expiry <= std::chrono::floor<std::chrono::seconds>(now);
}

// What one Set-Cookie line says, before the store judges it.
struct SetCookie {
    std::string_view name;
    std::string_view value;
    std::optional<sys_seconds> expires;
    std::optional<long long> max_age;
    std::optional<std::string> domain;  // lower case, without a leading dot
    std::optional<std::string> path;
    bool secure = false;
};

// The attributes after the name=value pair; unknown ones and oversized values are ignored,
// and of each kind the last readable one counts.
void ReadAttributes(std::string_view attributes, std::string_view request_path, SetCookie& cookie) {
    while (!attributes.empty()) {
        std::string_view av = attributes.substr(0, attributes.find(';'));
        attributes.remove_prefix(std::min(attributes.size(), av.size() + 1));
        std::size_t eq = av.find('=');
        std::string_view key = Trim(av.substr(0, eq));
        std::string_view val = eq == std::string_view::npos ? "" : Trim(av.substr(eq + 1));
        if (val.size() > kMaxAttributeBytes) continue;
        if (EqualsNoCase(key, "expires")) {
            if (auto date = ParseCookieDate(val)) cookie.expires = date;
        } else if (EqualsNoCase(key, "max-age")) {
            if (auto seconds = ParseMaxAge(val)) cookie.max_age = seconds;
        } else if (EqualsNoCase(key, "domain")) {
            if (val.starts_with('.')) val.remove_prefix(1);
            if (!val.empty()) cookie.domain = Lower(val);
        } else if (EqualsNoCase(key, "path")) {
            cookie.path = val.starts_with('/') ? std::string(val) : DefaultPath(request_path);
        } else if (EqualsNoCase(key, "secure")) {
            cookie.secure = true;
        }
    }
}

// Nothing when the line has no usable name=value pair.
std::optional<SetCookie> ParseSetCookie(std::string_view line, std::string_view request_path) {
    std::string_view pair = line.substr(0, line.find(';'));
    std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    SetCookie cookie;
    cookie.name = Trim(pair.substr(0, equals));
    cookie.value = Trim(pair.substr(equals + 1));
    if (cookie.name.empty() || HasControl(cookie.name) || HasControl(cookie.value)) {
        return std::nullopt;
    }
    if (pair.size() < line.size())
        ReadAttributes(line.substr(pair.size() + 1), request_path, cookie);
    return cookie;
}

// Max-Age wins over Expires; a Max-Age of zero or less means already expired.
std::optional<sys_seconds> Expiry(const SetCookie& cookie, sys_seconds now) {
    if (cookie.max_age) {
        if (*cookie.max_age <= 0) return sys_seconds{};
        return now + std::min(std::chrono::seconds{*cookie.max_age}, kLongestLife);
    }
    if (cookie.expires) return std::min(*cookie.expires, now + kLongestLife);
    return std::nullopt;
}

// The domain the cookie is kept under: the host itself, or a parent domain its Domain
// attribute names. Nothing when that attribute does not cover the host.
std::optional<std::string> CookieDomain(const SetCookie& cookie, const std::string& host) {
    if (!cookie.domain || *cookie.domain == host) return host;
    // A single label ("com") would hand the cookie to a whole top-level domain.
    if (cookie.domain->find('.') == std::string::npos) return std::nullopt;
    if (!DomainMatch(host, *cookie.domain)) return std::nullopt;
    return *cookie.domain;
}

}  // namespace

CookieStore::CookieStore(CookieLimits limits) : limits_(limits) {}

bool CookieStore::Store(std::string_view set_cookie, std::string_view host,
                        std::string_view request_path, Clock::time_point now) {
    const std::string canonical_host = CanonicalHost(host);
    if (canonical_host.empty()) return false;
    const std::optional<SetCookie> parsed = ParseSetCookie(set_cookie, request_path);
    if (!parsed) return false;
    if (parsed->name.size() + parsed->value.size() > limits_.max_cookie_bytes) return false;
    // We only speak plain HTTP, so a Secure cookie could never be sent back; browsers refuse
    // to take one from an insecure answer at all.
    if (parsed->secure) return false;
    const std::optional<std::string> domain = CookieDomain(*parsed, canonical_host);
    if (!domain) return false;

    Cookie cookie;
    cookie.name = std::string(parsed->name);
    cookie.value = std::string(parsed->value);
    cookie.expiry = Expiry(*parsed, std::chrono::floor<std::chrono::seconds>(now));
    cookie.host_only = !parsed->domain.has_value();
    cookie.path = parsed->path ? *parsed->path : DefaultPath(request_path);
    cookie.created = ++sequence_;
    cookie.touched = sequence_;

    Jar& jar = jars_[*domain];
    Put(jar, *domain, std::move(cookie), now);
    KeepDomainBound(jar);
    if (jar.empty()) jars_.erase(*domain);
    KeepTotalBound();
    return true;
}

void CookieStore::Put(Jar& jar, const std::string& domain, Cookie cookie, Clock::time_point now) {
    auto same = std::find_if(jar.begin(), jar.end(), [&](const Cookie& c) {
        return c.name == cookie.name && c.path == cookie.path;
    });
    if (same != jar.end()) {
        cookie.created = same->created;
        Remove(jar, same);
    }
    for (auto it = jar.begin(); it != jar.end();) {
        it = Expired(it->expiry, now) ? Remove(jar, it) : it + 1;
    }
    if (!Expired(cookie.expiry, now)) {
        by_age_.emplace(cookie.touched, domain);
        jar.push_back(std::move(cookie));
        ++count_;
    }
}

void CookieStore::KeepDomainBound(Jar& jar) {
    while (jar.size() > limits_.per_domain) {
        Remove(jar, std::min_element(jar.begin(), jar.end(), [](const Cookie& a, const Cookie& b) {
                   return a.touched < b.touched;
               }));
    }
}

void CookieStore::KeepTotalBound() {
    while (count_ > limits_.total && !by_age_.empty()) {
        const std::string victim_domain = by_age_.begin()->second;
        const std::uint64_t victim = by_age_.begin()->first;
        Jar& victim_jar = jars_[victim_domain];
        Remove(victim_jar, std::find_if(victim_jar.begin(), victim_jar.end(),
                                        [&](const Cookie& c) { return c.touched == victim; }));
        if (victim_jar.empty()) jars_.erase(victim_domain);
    }
}

std::string CookieStore::CookieHeader(std::string_view host, std::string_view path,
                                      Clock::time_point now) const {
    const std::string canonical_host = CanonicalHost(host);
    if (path.empty()) path = "/";
    std::vector<const Cookie*> matching;
    // The host itself, then each parent domain: "a.b.c", "b.c", "c".
    std::string_view domain = canonical_host;
    for (bool first = true;; first = false) {
        auto jar = jars_.find(domain);
        if (jar != jars_.end()) {
            for (const Cookie& c : jar->second) {
                if (Expired(c.expiry, now) || (c.host_only && !first)) continue;
                if (PathMatch(path, c.path)) matching.push_back(&c);
            }
        }
        std::size_t dot = domain.find('.');
        if (IsIpAddress(canonical_host) || dot == std::string_view::npos) break;
        domain.remove_prefix(dot + 1);
    }
    std::stable_sort(matching.begin(), matching.end(), [](const Cookie* a, const Cookie* b) {
        if (a->path.size() != b->path.size()) return a->path.size() > b->path.size();
        return a->created < b->created;
    });
    // What the line can carry, the most recently set first; the others stay in the store.
    std::vector<const Cookie*> newest_first = matching;
    std::sort(newest_first.begin(), newest_first.end(),
              [](const Cookie* a, const Cookie* b) { return a->touched > b->touched; });
    std::vector<const Cookie*> sent;
    std::size_t bytes = 0;
    for (const Cookie* c : newest_first) {
        const std::size_t pair = c->name.size() + 1 + c->value.size() + (sent.empty() ? 0 : 2);
        if (bytes + pair > limits_.max_header_bytes) break;
        bytes += pair;
        sent.push_back(c);
    }
    std::string header;
    header.reserve(bytes);
    for (const Cookie* c : matching) {
        if (std::find(sent.begin(), sent.end(), c) == sent.end()) continue;
        if (!header.empty()) header += "; ";
        header += c->name;
        header += '=';
        header += c->value;
    }
    return header;
}

void CookieStore::Clear() {
    jars_.clear();
    by_age_.clear();
    count_ = 0;
}

CookieStore::Jar::iterator CookieStore::Remove(Jar& jar, Jar::iterator victim) {
    by_age_.erase(victim->touched);
    --count_;
    return jar.erase(victim);
}

}  // namespace phrasecount::net
