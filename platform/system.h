#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "result.h"

// Everything the program asks of the operating system, with a Windows branch beside the
// POSIX one, so the rest of the code stays portable.
namespace phrasecount {

// TooLarge: memory ran out; OverLimit: the file holds more than the caller's limit.
enum class FileFailure { Open, Read, TooLarge, OverLimit };

// Why a file was not read: the callers word each failure apart.
struct FileError {
    FileFailure failure = FileFailure::Open;
    std::string reason;  // the system's own description of the failure; empty for the limits
};

// The file's raw bytes, or why not.
using FileRead = Result<std::string, FileError>;

// The whole file as raw bytes, opened read-only and closed again whatever happens. Other
// programs may read it meanwhile; while one holds it open for writing, the open fails.
// A file of more than `limit` bytes is refused, whether its size says so or only its
// reading does (files of /proc say 0 and may never end); no more than `limit` bytes of it
// are ever held.
FileRead ReadSharedFile(const std::string& path, std::size_t limit);

// What an open descriptor (standard input, say) gives until its end, as raw bytes, under the
// same limit: more than `limit` bytes are refused as OverLimit, and no more than `limit` of
// them are ever held, however long the writer goes on. The descriptor stays open.
FileRead ReadStream(int descriptor, std::size_t limit);

// Which file a path or an open descriptor names, so that two names of one file (another
// spelling of the path, a hard link) are told to be the same. Nothing when the system cannot
// say, as for a file that is not there.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentityOfFile(const std::string& path);
std::optional<FileIdentity> IdentityOfDescriptor(int descriptor);

// Whether the path names something other than a file on a disk: a terminal, a pipe, a
// device such as /dev/null or NUL. False for a file that is not there.
bool NamesADevice(const std::string& path);

// The path joined to the working directory unless it is absolute already.
std::string FullPath(const std::string& path);

void SleepMilliseconds(int milliseconds);

// The full path of the running program's file; empty when the system cannot say.
std::string ProgramFile();

// Makes the folder and every missing folder above it. Each one made here is made readable
// by its owner only, whatever the umask; folders above it that are there already keep their
// permissions. The folder itself must be the user's own: another user's is refused (on
// POSIX), and one of the user's own with a looser mode is set to 0700. A failure's reason is
// the system's description of it.
Result<void> MakePrivateFolders(const std::string& path);

// A file made new for writing, readable and writable by its owner only (whatever the
// umask). Each write is handed to the system before it returns, so the bytes outlive the
// program even when it is killed; nothing waits for the disk itself. A write that fails
// part way (a full disk, a file-size limit) is taken back out, so the file holds whole
// writes only.
class NewFile {
  public:
    enum class Outcome { Created, Exists };

    NewFile() = default;
    ~NewFile();
    NewFile(NewFile&& other) noexcept;
    NewFile& operator=(NewFile&& other) noexcept;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Exists when a file of that name is there already, which is left alone.
    Result<Outcome> Create(const std::string& path);
    Result<void> Write(std::string_view bytes);
    bool IsOpen() const { return handle_ != kClosed; }
    void Close();

  private:
    static constexpr std::intptr_t kClosed = -1;
    std::intptr_t handle_ = kClosed;
    std::uint64_t size_ = 0;  // the bytes of the whole writes so far
};

// A write past the process's file-size limit fails with EFBIG instead of ending the process
// with SIGXFSZ, so that a file that cannot grow is a failed write like a full disk. Called
// first thing by each program; nothing on Windows, which has no such signal.
void LetFileSizeLimitFailWrites();

// A folder held open, and a name for it in plain ASCII while it is: a toolkit that keeps
// file names as Unicode text cannot name a folder whose name is not valid in the system's
// encoding, and reaches it through this name instead. POSIX: /proc/<pid>/fd/<n>, which
// other processes of the user (a file dialog's portal) resolve too. Windows, whose names
// are Unicode already: the folder's own path.
class FolderAlias {
  public:
    FolderAlias() = default;
    ~FolderAlias();
    FolderAlias(const FolderAlias&) = delete;
    FolderAlias& operator=(const FolderAlias&) = delete;

    Result<void> Open(const std::string& folder);
    const std::string& path() const { return path_; }

  private:
    int descriptor_ = -1;
    std::string path_;
};

// The wall-clock time in the system's time zone, to the millisecond.
struct LocalTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};
LocalTime LocalTimeNow();

}  // namespace phrasecount
