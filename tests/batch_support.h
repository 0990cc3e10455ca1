#pragma once

// The batch command against the stand-in: scripted pages by phrase, a phrase file and the
// command's streams in a temporary folder.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "tools/standin/answer.h"
#include "tools/standin/results_page.h"
#include "tools/standin/server.h"

namespace phrasecount::testing_support {

// "网页约", "用时" and "篇" in GBK.
inline const std::string kPages = "\xCD\xF8\xD2\xB3\xD4\xBC";
inline const std::string kTime = "\xD3\xC3\xCA\xB1";
inline const std::string kPiece = "\xC6\xAA";

// The search service with a page of our own for each phrase named, 404 for a phrase
// mapped to nothing, an answer as it stands for a phrase in `answers`, and the stand-in's
// own results page for any other.
class ScriptedService {
  public:
    std::map<std::string, std::optional<std::string>> pages;
    std::map<std::string, standin::Answer> answers;

    ScriptedService()
        : server_([this](const standin::Request& request) { return Answer(request); }) {}

    std::string host() const { return "127.0.0.1:" + std::to_string(server_.port()); }
    standin::StandIn& server() { return server_; }

  private:
    standin::Answer Answer(const standin::Request& request) {
        const std::optional<std::string> phrase = standin::PhraseOf(request.Target());
        if (phrase) {
            if (auto answer = answers.find(*phrase); answer != answers.end()) return answer->second;
            if (auto page = pages.find(*phrase); page != pages.end()) {
                if (!page->second)
                    return standin::Answer(standin::WithLength("HTTP/1.1 404 Not Found\r\n", ""));
                return standin::Answer(standin::WithLength("HTTP/1.1 200 OK\r\n", *page->second));
            }
        }
        return standin::SearchAnswer(request, {});
    }

    standin::StandIn server_;
};

}  // namespace phrasecount::testing_support
