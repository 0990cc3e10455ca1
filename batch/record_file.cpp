#include "record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/system.h"

namespace phrasecount::batch {

RecordFile::~RecordFile() {
    if (owned_) ::close(fd_);
}

std::string RecordFile::Open(const std::string& path, long long keep_bytes, RecordFile& file) {
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (keep_bytes < 0 ? O_TRUNC : 0);
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return "Cannot create file \"" + FullPath(path) + "\". " + std::strerror(errno);
    if (keep_bytes >= 0 && (::ftruncate(fd, keep_bytes) != 0 || ::lseek(fd, 0, SEEK_END) < 0)) {
        const int error = errno;
        ::close(fd);
        return "Cannot write file \"" + FullPath(path) + "\". " + std::strerror(error);
    }
    file.fd_ = fd;
    file.owned_ = true;
    file.path_ = path;
    return {};
}

long long RecordFile::Position() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return static_cast<long long>(::lseek(fd_, 0, SEEK_CUR));
}

bool RecordFile::Write(std::string_view bytes) {
    const long long before = Position();
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd_, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            const int error = wrote < 0 ? errno : ENOSPC;
            const std::string name =
                path_.empty() ? "standard output" : "file \"" + FullPath(path_) + "\"";
            error_ = "Cannot write " + name + ". " + std::strerror(error);
            // Shortening a file needs no room, so the part written can always go again.
            if (before >= 0 && ::ftruncate(fd_, before) == 0) ::lseek(fd_, before, SEEK_SET);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

}  // namespace phrasecount::batch
