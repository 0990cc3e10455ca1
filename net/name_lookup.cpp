#include "net/name_lookup.h"

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace phrasecount::net {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

Result<std::vector<std::string>> SystemLookUp(const std::string& name) {
    asio::io_context context{1};
    tcp::resolver resolver{context};
    boost::system::error_code error;
    // Only the addresses are wanted; the port is the request's.
    const tcp::resolver::results_type found =
        resolver.resolve(name, "80", tcp::resolver::numeric_service, error);
    if (error) return Fail(error.message());
    std::vector<std::string> addresses;
    for (const auto& entry : found) {
        std::string address = entry.endpoint().address().to_string();
        if (std::find(addresses.begin(), addresses.end(), address) == addresses.end())
            addresses.push_back(std::move(address));
    }
    if (addresses.empty()) return Fail(std::string("the name has no address"));
    return addresses;
}

struct PendingLookUp::Shared {
    std::mutex mutex;
    std::condition_variable came;
    std::optional<Result<std::vector<std::string>>> answer;
};

PendingLookUp::PendingLookUp(LookUp look_up, std::string name)
    : shared_(std::make_shared<Shared>()) {
    auto work = [shared = shared_, look_up = std::move(look_up), name = std::move(name)] {
        Result<std::vector<std::string>> answer = Fail(std::string("the look-up failed"));
        try {
            answer = look_up(name);
        } catch (const std::exception& error) {
            answer = Fail(std::string(error.what()));
        } catch (...) {
        }
        std::lock_guard lock(shared->mutex);
        shared->answer = std::move(answer);
        shared->came.notify_all();
    };
    try {
        std::thread(std::move(work)).detach();
    } catch (const std::system_error& error) {
        // No thread to be had (a process at its limit): the phrase fails, not the program.
        shared_->answer = Fail("no thread for the look-up (" + std::string(error.what()) + ")");
    }
}

PendingLookUp::~PendingLookUp() = default;

std::optional<Result<std::vector<std::string>>> PendingLookUp::WaitUntil(Clock::time_point until) {
    std::unique_lock lock(shared_->mutex);
    shared_->came.wait_until(lock, until, [&] { return shared_->answer.has_value(); });
    return shared_->answer;
}

}  // namespace phrasecount::net
