#include "output_file.h"

#include <utility>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "windows_text.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace phrasecount {

#ifdef _WIN32

OutputFile OpenOutputFile(const std::string& path, long long keep_bytes) {
    const HANDLE handle =
        CreateFileW(windows::WideFromGbk(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                    keep_bytes < 0 ? CREATE_ALWAYS : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return Fail(OutputFileError{false, windows::SystemMessage(GetLastError())});
    LARGE_INTEGER keep{};
    keep.QuadPart = keep_bytes;
    if (keep_bytes >= 0 &&
        (!SetFilePointerEx(handle, keep, nullptr, FILE_BEGIN) || !SetEndOfFile(handle))) {
        OutputFileError error{true, windows::SystemMessage(GetLastError())};
        CloseHandle(handle);
        return Fail(std::move(error));
    }
    const int descriptor =
        _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        return Fail(OutputFileError{true, windows::SystemMessage(ERROR_TOO_MANY_OPEN_FILES)});
    }
    return descriptor;
}

void CloseOutputFile(int descriptor) { _close(descriptor); }

namespace {

HANDLE HandleOf(int descriptor) { return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)); }

}  // namespace

long long OutputPosition(int descriptor) {
    const HANDLE handle = HandleOf(descriptor);
    LARGE_INTEGER here{};
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
        !SetFilePointerEx(handle, LARGE_INTEGER{}, &here, FILE_CURRENT))
        return -1;
    return here.QuadPart;
}

bool SyncOutputFile(int descriptor) {
    const HANDLE handle = HandleOf(descriptor);
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle);
}

bool CutOutputFile(int descriptor, long long size) {
    const HANDLE handle = HandleOf(descriptor);
    LARGE_INTEGER at{};
    at.QuadPart = size;
    return handle != INVALID_HANDLE_VALUE && SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) &&
           SetEndOfFile(handle);
}

bool PathExists(const std::string& path) {
    return GetFileAttributesW(windows::WideFromGbk(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

#else

OutputFile OpenOutputFile(const std::string& path, long long keep_bytes) {
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (keep_bytes < 0 ? O_TRUNC : 0);
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return Fail(OutputFileError{false, std::strerror(errno)});
    if (keep_bytes >= 0 && (::ftruncate(fd, keep_bytes) != 0 || ::lseek(fd, 0, SEEK_END) < 0)) {
        OutputFileError error{true, std::strerror(errno)};
        ::close(fd);
        return Fail(std::move(error));
    }
    return fd;
}

void CloseOutputFile(int descriptor) { ::close(descriptor); }

long long OutputPosition(int descriptor) {
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return static_cast<long long>(::lseek(descriptor, 0, SEEK_CUR));
}

bool SyncOutputFile(int descriptor) { return ::fsync(descriptor) == 0; }

bool CutOutputFile(int descriptor, long long size) {
    return ::ftruncate(descriptor, size) == 0 && ::lseek(descriptor, size, SEEK_SET) == size;
}

bool PathExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

#endif

}  // namespace phrasecount
