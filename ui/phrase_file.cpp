#include "phrase_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace phrasecount {
namespace {

// Closes the descriptor on every way out, the lease with it.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// The system's description without the trailing blanks, control characters and full
// stops, since the error box adds its own full stop.
std::string Reason(std::string reason) {
    while (!reason.empty()) {
        const auto last = static_cast<unsigned char>(reason.back());
        if (last > 0x20 && last != '.' && last != 0x7F) break;
        reason.pop_back();
    }
    return reason;
}

std::string CannotOpen(const std::string& path, const std::string& reason) {
    return "Cannot open file \"" + FullPath(path) + "\". " + Reason(reason);
}

// A read lease is granted only while nobody holds the file open for writing, which is
// the sharing rule we want; where leases are not available (not our file, no capability,
// a file system without them) the file is read without that check.
bool OpenForWritingElsewhere(int fd) {
#ifdef F_SETLEASE
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) return false;
    return errno == EAGAIN;
#else
    (void)fd;
    return false;
#endif
}

}  // namespace

std::string FullPath(const std::string& path) {
    if (!path.empty() && path.front() == '/') return path;
    std::string directory(4096, '\0');
    if (::getcwd(directory.data(), directory.size()) == nullptr) return path;
    directory.resize(std::strlen(directory.c_str()));
    if (directory.empty() || directory.back() != '/') directory += '/';
    return directory + path;
}

std::vector<std::string> SplitPhrases(std::string_view text) {
    if (auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    std::vector<std::string> phrases;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        phrases.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) phrases.emplace_back(text.substr(start));
    return phrases;
}

PhraseFileResult LoadPhraseFile(const std::string& path) {
    PhraseFileResult result;
    // Non-blocking, so that a named pipe in its place cannot hang the start-up.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) {
        result.error = CannotOpen(path, std::strerror(errno));
        return result;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        result.error = CannotOpen(path, std::strerror(errno));
        return result;
    }
    if (S_ISDIR(info.st_mode)) {
        result.error = CannotOpen(path, std::strerror(EISDIR));
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.error = CannotOpen(path, "It is not a regular file");
        return result;
    }
    if (OpenForWritingElsewhere(file.get())) {
        result.error = CannotOpen(path, "Another program has it open for writing");
        return result;
    }
    std::string bytes;
    try {
        bytes.reserve(static_cast<std::size_t>(info.st_size));
        char buffer[1 << 16];
        for (;;) {
            const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
            if (got == 0) break;
            if (got < 0) {
                if (errno == EINTR) continue;
                result.error =
                    "Cannot read file \"" + FullPath(path) + "\". " + Reason(std::strerror(errno));
                return result;
            }
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        result.phrases = SplitPhrases(bytes);
    } catch (const std::bad_alloc&) {
        result.error = "Cannot read file \"" + FullPath(path) + "\". It is too large to load";
        result.phrases.clear();
    }
    return result;
}

}  // namespace phrasecount
