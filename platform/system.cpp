#include "system.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include "windows_text.h"
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "scope_exit.h"
#endif

namespace phrasecount {

#ifdef _WIN32

namespace {

using windows::GbkFromWide;
using windows::SystemMessage;
using windows::WideFromGbk;

// Reads to the end, or to the limit: the one loop behind every whole read, so that a file
// and a pipe are bounded alike. A pipe whose writer has gone reports a broken pipe, which is
// its end.
FileRead ReadBounded(HANDLE file, std::size_t limit) {
    std::string bytes;
    try {
        char buffer[1 << 16];
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
                const DWORD code = GetLastError();
                if (code == ERROR_BROKEN_PIPE) break;
                return Fail(FileError{FileFailure::Read, SystemMessage(code)});
            }
            if (got == 0) break;
            if (got > limit - bytes.size()) return Fail(FileError{FileFailure::OverLimit, {}});
            bytes.append(buffer, got);
        }
    } catch (const std::bad_alloc&) {
        return Fail(FileError{FileFailure::TooLarge, {}});
    }
    return bytes;
}

}  // namespace

FileRead ReadSharedFile(const std::string& path, std::size_t limit) {
    // Sharing read access only: the open fails while another program writes the file.
    HANDLE file = CreateFileW(WideFromGbk(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Fail(FileError{FileFailure::Open, SystemMessage(GetLastError())});
    LARGE_INTEGER size{};
    FileRead result =
        GetFileSizeEx(file, &size) && static_cast<unsigned long long>(size.QuadPart) > limit
            ? Fail(FileError{FileFailure::OverLimit, {}})
            : ReadBounded(file, limit);
    CloseHandle(file);
    return result;
}

FileRead ReadStream(int descriptor, std::size_t limit) {
    const auto file = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    if (file == INVALID_HANDLE_VALUE)
        return Fail(FileError{FileFailure::Read, SystemMessage(ERROR_INVALID_HANDLE)});
    return ReadBounded(file, limit);
}

namespace {

std::optional<FileIdentity> IdentityOfHandle(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info))
        return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

}  // namespace

std::optional<FileIdentity> IdentityOfFile(const std::string& path) {
    // No access asked, so a file that another program holds open is still looked at.
    const HANDLE file = CreateFileW(WideFromGbk(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    const std::optional<FileIdentity> identity = IdentityOfHandle(file);
    CloseHandle(file);
    return identity;
}

std::optional<FileIdentity> IdentityOfDescriptor(int descriptor) {
    return IdentityOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)));
}

bool NamesADevice(const std::string& path) {
    const HANDLE file = CreateFileW(WideFromGbk(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool device = GetFileType(file) != FILE_TYPE_DISK;
    CloseHandle(file);
    return device;
}

std::string FullPath(const std::string& path) {
    const std::wstring wide = WideFromGbk(path);
    const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return path;
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    full.resize(length);
    return windows::NameFromWide(full);
}

void SleepMilliseconds(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }

std::string ProgramFile() {
    // Kept as every other path of the program (NameFromWide); MAX_PATH is not a limit here.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return windows::NameFromWide(path);
        }
        path.resize(path.size() * 2);
    }
}

Result<void> MakePrivateFolders(const std::string& path) {
    // Each level in turn; one that is there already is passed by. Split as characters: a
    // GBK character's second byte may be a backslash.
    const std::wstring wide = WideFromGbk(path);
    for (std::size_t end = wide.find_first_of(L"\\/", 3);;
         end = wide.find_first_of(L"\\/", end + 1)) {
        const std::wstring level = wide.substr(0, end);
        if (!level.empty() && !CreateDirectoryW(level.c_str(), nullptr) &&
            GetLastError() != ERROR_ALREADY_EXISTS) {
            return Fail(SystemMessage(GetLastError()));
        }
        if (end == std::wstring::npos) break;
    }
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Fail(SystemMessage(GetLastError()));
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return Fail(SystemMessage(ERROR_DIRECTORY));
    return {};
}

Result<NewFile::Outcome> NewFile::Create(const std::string& path) {
    Close();
    // Windows files are the user's own through the profile folder's permissions.
    // Write access, not append only, so that a failed write can be cut off again; a new
    // file written in order is appended to all the same.
    HANDLE file = CreateFileW(WideFromGbk(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) return Outcome::Exists;
        return Fail(SystemMessage(code));
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    size_ = 0;
    return Outcome::Created;
}

Result<void> NewFile::Write(std::string_view bytes) {
    HANDLE file = reinterpret_cast<HANDLE>(handle_);
    const std::size_t whole = bytes.size();
    while (!bytes.empty()) {
        DWORD wrote = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        if (!WriteFile(file, bytes.data(), chunk, &wrote, nullptr)) {
            const DWORD code = GetLastError();
            LARGE_INTEGER end{};
            end.QuadPart = static_cast<LONGLONG>(size_);
            if (SetFilePointerEx(file, end, nullptr, FILE_BEGIN)) SetEndOfFile(file);
            return Fail(SystemMessage(code));
        }
        bytes.remove_prefix(wrote);
    }
    size_ += whole;
    return {};
}

void NewFile::Close() {
    if (handle_ != kClosed) CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = kClosed;
}

Result<void> PutFileInPlace(const std::string& from, const std::string& to) {
    if (MoveFileExW(WideFromGbk(from).c_str(), WideFromGbk(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return {};
    }
    return Fail(SystemMessage(GetLastError()));
}

void RemoveFile(const std::string& path) { DeleteFileW(WideFromGbk(path).c_str()); }

void LetFileSizeLimitFailWrites() {}

Result<void> FolderAlias::Open(const std::string& folder) {
    path_ = folder;
    return {};
}

FolderAlias::~FolderAlias() = default;

LocalTime LocalTimeNow() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return LocalTime{now.wYear,   now.wMonth,  now.wDay,         now.wHour,
                     now.wMinute, now.wSecond, now.wMilliseconds};
}

#else

namespace {

// A read lease is granted only while nobody holds the file open for writing, which is
// the sharing rule we want; while we hold it, another program's open for writing waits for
// our close (for the system's lease-break time at most), so the bytes stay put during the
// read. Such an open breaks the lease with a signal to us, by default SIGIO, whose default
// action ends the process. The break is sent as SIGURG instead: its default action is to
// ignore it, nothing in this program handles it (it reports out-of-band socket data, which
// neither our HTTP client nor Qt asks for), and the choice belongs to this one open file, so no
// signal disposition of the process changes. Should something have installed a SIGURG
// handler after all, no lease is taken, as where leases are not available (not our file
// and no capability, a file system without them): the file is then read without the check.
bool OpenForWritingElsewhere(int fd) {
#if defined(F_SETLEASE) && defined(F_SETSIG)
    struct sigaction urgent {};
    if (::sigaction(SIGURG, nullptr, &urgent) != 0) return false;
    if ((urgent.sa_flags & SA_SIGINFO) != 0 ||
        (urgent.sa_handler != SIG_DFL && urgent.sa_handler != SIG_IGN))
        return false;
    if (::fcntl(fd, F_SETSIG, SIGURG) != 0) return false;
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) return false;
    return errno == EAGAIN;
#else
    (void)fd;
    return false;
#endif
}

Failure<FileError> Failed(FileFailure failure, std::string reason) {
    return Fail(FileError{failure, std::move(reason)});
}

// Reads to the end, or to the limit: the one loop behind every whole read, so that a file
// and a pipe are bounded alike. `expected` is what the file's size promises, taken at once.
FileRead ReadBounded(int descriptor, std::size_t limit, std::size_t expected) {
    std::string bytes;
    try {
        bytes.reserve(expected);
        // Whole blocks only, since some files of /proc refuse reads of odd sizes; the one
        // that passes the limit is never kept.
        char buffer[1 << 16];
        for (;;) {
            const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
            if (got == 0) break;
            if (got < 0) {
                if (errno == EINTR) continue;
                return Failed(FileFailure::Read, std::strerror(errno));
            }
            if (static_cast<std::size_t>(got) > limit - bytes.size())
                return Failed(FileFailure::OverLimit, "");
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
    } catch (const std::bad_alloc&) {
        return Failed(FileFailure::TooLarge, "");
    }
    return bytes;
}

}  // namespace

FileRead ReadSharedFile(const std::string& path, std::size_t limit) {
    // Non-blocking, so that a named pipe in the file's place cannot hang us.
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file < 0) return Failed(FileFailure::Open, std::strerror(errno));
    // Closed on every way out, and any lease with it.
    const ScopeExit close_file([file] { ::close(file); });
    struct stat info {};
    if (::fstat(file, &info) != 0) return Failed(FileFailure::Open, std::strerror(errno));
    if (S_ISDIR(info.st_mode)) return Failed(FileFailure::Open, std::strerror(EISDIR));
    if (!S_ISREG(info.st_mode)) return Failed(FileFailure::Open, "It is not a regular file");
    if (OpenForWritingElsewhere(file))
        return Failed(FileFailure::Open, "Another program has it open for writing");
    // Refused before a byte is read when the size says so already.
    if (static_cast<std::uintmax_t>(info.st_size) > limit)
        return Failed(FileFailure::OverLimit, "");
    return ReadBounded(file, limit, static_cast<std::size_t>(info.st_size));
}

FileRead ReadStream(int descriptor, std::size_t limit) { return ReadBounded(descriptor, limit, 0); }

std::optional<FileIdentity> IdentityOfFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                        static_cast<std::uint64_t>(info.st_ino)};
}

std::optional<FileIdentity> IdentityOfDescriptor(int descriptor) {
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                        static_cast<std::uint64_t>(info.st_ino)};
}

bool NamesADevice(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

std::string FullPath(const std::string& path) {
    if (!path.empty() && path.front() == '/') return path;
    std::string directory(4096, '\0');
    if (::getcwd(directory.data(), directory.size()) == nullptr) return path;
    directory.resize(std::strlen(directory.c_str()));
    if (directory.empty() || directory.back() != '/') directory += '/';
    return directory + path;
}

void SleepMilliseconds(int milliseconds) {
    timespec left{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

std::string ProgramFile() {
    std::string path(4096, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) return {};
        if (static_cast<std::size_t>(length) < path.size()) {
            path.resize(static_cast<std::size_t>(length));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

Result<void> MakePrivateFolders(const std::string& path) {
    // Each level in turn; one that is there already is passed by.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string level = path.substr(0, end);
        if (!level.empty() && level.back() != '/') {
            if (::mkdir(level.c_str(), 0700) == 0) {
                // mkdir's mode passes through the umask; ours must not.
                if (::chmod(level.c_str(), 0700) != 0) return Fail(std::strerror(errno));
            } else if (errno != EEXIST) {
                return Fail(std::strerror(errno));
            }
        }
        if (end == std::string::npos) break;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return Fail(std::strerror(errno));
    if (!S_ISDIR(info.st_mode)) return Fail(std::strerror(ENOTDIR));
    // Its files are the user's alone only when nobody else owns it or may add to it.
    if (info.st_uid != ::geteuid()) return Fail("It belongs to another user");
    if ((info.st_mode & 07777) != 0700 && ::chmod(path.c_str(), 0700) != 0)
        return Fail(std::string("It is open to other users and cannot be closed: ") +
                    std::strerror(errno));
    return {};
}

Result<NewFile::Outcome> NewFile::Create(const std::string& path) {
    Close();
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return Outcome::Exists;
        return Fail(std::strerror(errno));
    }
    handle_ = fd;
    size_ = 0;
    // open's mode passes through the umask; ours must not.
    if (::fchmod(fd, 0600) != 0) {
        const int error = errno;
        Close();
        ::unlink(path.c_str());
        return Fail(std::strerror(error));
    }
    return Outcome::Created;
}

Result<void> NewFile::Write(std::string_view bytes) {
    const int fd = static_cast<int>(handle_);
    const std::size_t whole = bytes.size();
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            // Shortening a file needs no room, so the part written can always go again.
            if (::ftruncate(fd, static_cast<off_t>(size_)) != 0)
                return Fail(std::string(std::strerror(error)) +
                            ", and its last line stays cut short");
            return Fail(std::strerror(error));
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    size_ += whole;
    return {};
}

void NewFile::Close() {
    if (handle_ != kClosed) ::close(static_cast<int>(handle_));
    handle_ = kClosed;
}

Result<void> PutFileInPlace(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return {};
    return Fail(std::strerror(errno));
}

void RemoveFile(const std::string& path) { unlink(path.c_str()); }

void LetFileSizeLimitFailWrites() { ::signal(SIGXFSZ, SIG_IGN); }

Result<void> FolderAlias::Open(const std::string& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return Fail(std::strerror(errno));
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = descriptor;
    path_ = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(descriptor);
    return {};
}

FolderAlias::~FolderAlias() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

LocalTime LocalTimeNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    return LocalTime{local.tm_year + 1900,
                     local.tm_mon + 1,
                     local.tm_mday,
                     local.tm_hour,
                     local.tm_min,
                     local.tm_sec,
                     static_cast<int>(now.tv_nsec / 1000000)};
}

#endif

NewFile::~NewFile() { Close(); }

NewFile::NewFile(NewFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kClosed)), size_(std::exchange(other.size_, 0)) {}

NewFile& NewFile::operator=(NewFile&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, kClosed);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

}  // namespace phrasecount
