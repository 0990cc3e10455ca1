#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace phrasecount::net {

// Bounds that keep a hostile server from filling memory with cookies.
struct CookieLimits {
    std::size_t per_domain = 50;
    std::size_t total = 3000;
    std::size_t max_cookie_bytes = 4096;  // name and value together
    // What one request's Cookie line may carry (its value): servers refuse a request whose
    // header line passes 8 KiB (Apache's 8,190 bytes, nginx's 8 KiB buffers) with 400 or
    // 431, and would so refuse every later phrase.
    std::size_t max_header_bytes = 8000;
};

// The client's cookies, in memory only, matched the RFC 6265 way. Hosts are compared without
// their port and without regard to case.
class CookieStore {
  public:
    using Clock = std::chrono::system_clock;

    explicit CookieStore(CookieLimits limits = {});

    // Takes the value of one Set-Cookie line of an answer from `host` to a request for
    // `request_path`. False when the cookie is refused (malformed, too big, Secure, or a
    // Domain that does not cover the host); a cookie that expires at once deletes its
    // stored namesake and counts as taken.
    bool Store(std::string_view set_cookie, std::string_view host, std::string_view request_path,
               Clock::time_point now);

    // The value of the Cookie header for a request to host and path: "a=1; b=2", longest
    // path first, then oldest first. Empty when no stored cookie applies. When the cookies
    // that apply pass max_header_bytes together, the least recently set are left out until
    // the rest fit.
    std::string CookieHeader(std::string_view host, std::string_view path,
                             Clock::time_point now) const;

    std::size_t size() const { return count_; }
    void Clear();

  private:
    struct Cookie {
        std::string name;
        std::string value;
        std::string path;
        bool host_only = true;
        std::optional<std::chrono::sys_seconds> expiry;
        std::uint64_t created = 0;  // orders the Cookie header
        std::uint64_t touched = 0;  // picks the victim when a bound is reached
    };
    using Jar = std::vector<Cookie>;  // the cookies of one domain

    // Takes the place of its namesake (same name and path), keeping that one's place in
    // the Cookie header, and clears the jar's expired cookies; an expired cookie only deletes.
    void Put(Jar& jar, const std::string& domain, Cookie cookie, Clock::time_point now);
    // Each bound drops the least recently set cookies first.
    void KeepDomainBound(Jar& jar);
    void KeepTotalBound();
    Jar::iterator Remove(Jar& jar, Jar::iterator victim);

    CookieLimits limits_;
    // Keyed by domain (lower case, no leading dot), so a request looks only at the jars of
    // its host and the host's parent domains.
    std::map<std::string, Jar, std::less<>> jars_;
    std::map<std::uint64_t, std::string> by_age_;  // touched -> domain, oldest first
    std::size_t count_ = 0;
    std::uint64_t sequence_ = 0;
};

}  // namespace phrasecount::net
