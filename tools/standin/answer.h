#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace phrasecount::standin {

using Millis = std::chrono::milliseconds;

// What the stand-in does on a connection in answer to one request: raw bytes and pauses in
// the order given. After the last step the connection stays open for the next request
// unless a Close or Reset step ended it.
class Answer {
  public:
    enum class Kind { kSend, kWait, kDrip, kStall, kClose, kReset };
    struct Step {
        Kind kind;
        std::shared_ptr<const std::string> bytes;  // shared: answers are copied freely
        Millis gap{0};
    };

    Answer() = default;
    explicit Answer(std::string bytes) { Send(std::move(bytes)); }

    Answer& Send(std::string bytes);              // as fast as the socket takes them
    Answer& Wait(Millis pause);                   // then go on
    Answer& Drip(std::string bytes, Millis gap);  // one byte, a pause, the next byte ...
    Answer& Stall();                              // nothing more until the server stops
    Answer& Close();                              // orderly close (FIN)
    Answer& Reset();                              // abortive close (RST)

    const std::vector<Step>& steps() const { return steps_; }

  private:
    std::vector<Step> steps_;
};

// Framings for a body. `head` is the status line and the header lines, each ending in CR LF,
// without the empty line that ends the header block.
std::string WithLength(std::string_view head, std::string_view body);
std::string Chunked(std::string_view head, const std::vector<std::string>& chunks);
Answer UntilClose(std::string_view head, std::string_view body);

}  // namespace phrasecount::standin
