#include "error_text.h"

namespace phrasecount {

std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > 0x2E) text += '.';
    return text;
}

std::string NoticeText(std::string_view message) {
    std::string text = ErrorBoxText(message);
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

std::string ExceptionMessage(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown exception";
    }
}

std::string ProgramMessage(std::string_view program, std::string_view message) {
    std::string text(program);
    text += ": ";
    text += ErrorBoxText(message);
    text += '\n';
    return text;
}

std::string QuotedCut(std::string_view text, std::size_t shown) {
    if (text.size() <= shown) return '"' + std::string(text) + '"';
    return '"' + std::string(text.substr(0, shown)) + "...\" (" + std::to_string(text.size()) +
           " bytes)";
}

}  // namespace phrasecount
