#include "tools/standin/answer.h"

#include <cstdio>

namespace phrasecount::standin {
namespace {

std::shared_ptr<const std::string> Share(std::string bytes) {
    return std::make_shared<const std::string>(std::move(bytes));
}

}  // namespace

Answer& Answer::Send(std::string bytes) {
    steps_.push_back({Kind::kSend, Share(std::move(bytes))});
    return *this;
}

Answer& Answer::Wait(Millis pause) {
    steps_.push_back({Kind::kWait, nullptr, pause});
    return *this;
}

Answer& Answer::Drip(std::string bytes, Millis gap) {
    steps_.push_back({Kind::kDrip, Share(std::move(bytes)), gap});
    return *this;
}

Answer& Answer::Stall() {
    steps_.push_back({Kind::kStall, nullptr});
    return *this;
}

Answer& Answer::Close() {
    steps_.push_back({Kind::kClose, nullptr});
    return *this;
}

Answer& Answer::Reset() {
    steps_.push_back({Kind::kReset, nullptr});
    return *this;
}

std::string WithLength(std::string_view head, std::string_view body) {
    std::string out(head);
    out += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    out += body;
    return out;
}

std::string Chunked(std::string_view head, const std::vector<std::string>& chunks) {
    std::string out(head);
    out += "Transfer-Encoding: chunked\r\n\r\n";
    for (const std::string& chunk : chunks) {
        if (chunk.empty()) continue;  // an empty chunk would end the body early
        char size[32];
        std::snprintf(size, sizeof size, "%zX\r\n", chunk.size());
        out += size;
        out += chunk;
        out += "\r\n";
    }
    out += "0\r\n\r\n";
    return out;
}

Answer UntilClose(std::string_view head, std::string_view body) {
    std::string out(head);
    out += "\r\n";
    out += body;
    return Answer(std::move(out)).Close();
}

}  // namespace phrasecount::standin
