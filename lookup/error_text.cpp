#include "error_text.h"

namespace phrasecount {

std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > 0x2E) text += '.';
    return text;
}

std::string ProgramMessage(std::string_view program, std::string_view message) {
    std::string text(program);
    text += ": ";
    text += ErrorBoxText(message);
    text += '\n';
    return text;
}

}  // namespace phrasecount
