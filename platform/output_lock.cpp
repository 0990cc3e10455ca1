#include "output_lock.h"

#include <utility>

#ifdef _WIN32
#include <windows.h>
// windows.h first: the restart manager builds on it.
#include <restartmanager.h>

#include "windows_text.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#endif

namespace phrasecount {
namespace {

std::string HeldBy(const std::string& program, unsigned long process) {
    if (process == 0) return "Another program is writing to it";
    return (program.empty() ? std::string("Another program") : program) + " (process " +
           std::to_string(process) + ") is writing to it";
}

}  // namespace

OutputLock::OutputLock(OutputLock&& other) noexcept { *this = std::move(other); }

OutputLock& OutputLock::operator=(OutputLock&& other) noexcept {
    if (this != &other) {
        Release();
#ifdef _WIN32
        handle_ = std::exchange(other.handle_, nullptr);
#else
        fd_ = std::exchange(other.fd_, -1);
#endif
    }
    return *this;
}

OutputLock::~OutputLock() { Release(); }

#ifdef _WIN32

namespace {

// A byte far past any file's end: Windows' locks keep every other handle, this process's
// own among them, from reading and writing the bytes they cover.
constexpr DWORD kLockedHigh = 0x7FFFFFFF;
constexpr DWORD kLockedLow = 0xFFFFFFFE;

// The program that holds the file open, by the restart manager, which knows every process
// that has a file open; none when it cannot tell (Wine's says nothing).
std::string Holder(const std::wstring& path) {
    using Start = DWORD(WINAPI*)(DWORD*, DWORD, WCHAR*);
    using Register =
        DWORD(WINAPI*)(DWORD, UINT, LPCWSTR*, UINT, RM_UNIQUE_PROCESS*, UINT, LPCWSTR*);
    using List = DWORD(WINAPI*)(DWORD, UINT*, UINT*, RM_PROCESS_INFO*, DWORD*);
    using End = DWORD(WINAPI*)(DWORD);
    const HMODULE library = LoadLibraryW(L"rstrtmgr.dll");
    if (library == nullptr) return HeldBy("", 0);
    const auto start =
        reinterpret_cast<Start>(reinterpret_cast<void*>(GetProcAddress(library, "RmStartSession")));
    const auto add = reinterpret_cast<Register>(
        reinterpret_cast<void*>(GetProcAddress(library, "RmRegisterResources")));
    const auto list =
        reinterpret_cast<List>(reinterpret_cast<void*>(GetProcAddress(library, "RmGetList")));
    const auto end =
        reinterpret_cast<End>(reinterpret_cast<void*>(GetProcAddress(library, "RmEndSession")));
    std::string holder = HeldBy("", 0);
    DWORD session = 0;
    WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
    if (start != nullptr && add != nullptr && list != nullptr && end != nullptr &&
        start(&session, 0, key) == ERROR_SUCCESS) {
        LPCWSTR files[] = {path.c_str()};
        RM_PROCESS_INFO found[8];
        UINT needed = 0;
        UINT count = 8;
        DWORD reasons = 0;
        if (add(session, 1, files, 0, nullptr, 0, nullptr) == ERROR_SUCCESS &&
            list(session, &needed, &count, found, &reasons) == ERROR_SUCCESS) {
            for (UINT i = 0; i < count; ++i) {
                if (found[i].Process.dwProcessId == GetCurrentProcessId()) continue;
                holder =
                    HeldBy(windows::GbkFromWide(found[i].strAppName), found[i].Process.dwProcessId);
                break;
            }
        }
        end(session);
    }
    FreeLibrary(library);
    return holder;
}

}  // namespace

Result<OutputLock, OutputLockError> OutputLock::Take(const std::string& path) {
    const std::wstring wide = windows::WideFromGbk(path);
    const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // The records' own handle lets others read only.
        if (error == ERROR_SHARING_VIOLATION) return Fail(OutputLockError{true, Holder(wide)});
        return Fail(OutputLockError{false, windows::SystemMessage(error)});
    }
    OVERLAPPED at{};
    at.Offset = kLockedLow;
    at.OffsetHigh = kLockedHigh;
    if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        const DWORD error = GetLastError();
        CloseHandle(handle);
        if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
            return Fail(OutputLockError{true, Holder(wide)});
        return Fail(OutputLockError{false, windows::SystemMessage(error)});
    }
    OutputLock lock;
    lock.handle_ = handle;
    return lock;
}

void OutputLock::Announce() {}

void OutputLock::Release() {
    if (handle_ == nullptr) return;
    // Closing the handle ends its lock too.
    CloseHandle(static_cast<HANDLE>(std::exchange(handle_, nullptr)));
}

#else

namespace {

// Where a holder marks the file with a record lock of its own, far past any file's end: a
// program refused the file asks the system which process holds that byte. (The lock that
// keeps others out is flock's, which says nobody's number.)
constexpr off_t kMark = off_t{1} << 62;

struct flock MarkLock(short type) {
    struct flock mark {};
    mark.l_type = type;
    mark.l_whence = SEEK_SET;
    mark.l_start = kMark;
    mark.l_len = 1;
    return mark;
}

std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// The name the holder was started by, when this process sees the same process numbers as
// /proc does (it may not, in a container); otherwise the name of this program, as the mark
// is only ever made by a run of it.
std::string ProgramOf(pid_t process) {
    char self[32] = {};
    const bool same_numbers =
        ::readlink("/proc/self", self, sizeof self - 1) > 0 && std::to_string(::getpid()) == self;
    std::string name;
    if (same_numbers) {
        std::ifstream command_line("/proc/" + std::to_string(process) + "/cmdline",
                                   std::ios::binary);
        if (std::getline(command_line, name, '\0') && !name.empty()) return BaseName(name);
        return {};
    }
    char exe[4096] = {};
    if (::readlink("/proc/self/exe", exe, sizeof exe - 1) > 0) return BaseName(exe);
    return {};
}

std::string Holder(int fd) {
    struct flock mark = MarkLock(F_WRLCK);
    if (::fcntl(fd, F_GETLK, &mark) != 0 || mark.l_type == F_UNLCK || mark.l_pid <= 0)
        return HeldBy("", 0);
    return HeldBy(ProgramOf(mark.l_pid), static_cast<unsigned long>(mark.l_pid));
}

}  // namespace

Result<OutputLock, OutputLockError> OutputLock::Take(const std::string& path) {
    // flock's locks belong to the open file, not the process: closing another descriptor of
    // the file (reading it to resume, say) keeps them.
    // Read-only: a descriptor open for writing would make the file look written to by
    // another program to this one's own reading of it (a read lease is refused then).
    int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    // A file its owner may write but not read is no file to resume from either.
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Fail(OutputLockError{false, std::strerror(errno)});
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        std::string holder = error == EWOULDBLOCK ? Holder(fd) : std::string();
        ::close(fd);
        if (error != EWOULDBLOCK) return Fail(OutputLockError{false, std::strerror(error)});
        return Fail(OutputLockError{true, std::move(holder)});
    }
    OutputLock lock;
    lock.fd_ = fd;
    lock.Announce();
    return lock;
}

void OutputLock::Announce() {
    // Only what a refused program is told depends on it, so a failure is no failure here.
    struct flock mark = MarkLock(F_RDLCK);  // what a descriptor open for reading can hold
    if (fd_ >= 0) static_cast<void>(::fcntl(fd_, F_SETLK, &mark));
}

void OutputLock::Release() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

#endif

}  // namespace phrasecount
