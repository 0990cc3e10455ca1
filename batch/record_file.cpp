#include "record_file.h"

#include "platform/output_file.h"
#include "platform/system.h"
#include "platform/terminal.h"

namespace phrasecount::batch {

RecordFile::~RecordFile() {
    if (owned_) CloseOutputFile(fd_);
}

Result<void> RecordFile::Open(const std::string& path, long long keep_bytes, RecordFile& file) {
    const OutputFile opened = OpenOutputFile(path, keep_bytes);
    if (!opened) {
        const OutputFileError& error = opened.error();
        return Fail((error.opened ? "Cannot write file \"" : "Cannot create file \"") +
                    FullPath(path) + "\". " + error.reason);
    }
    file.fd_ = *opened;
    file.owned_ = true;
    file.path_ = path;
    return {};
}

Result<void> RecordFile::Sync() {
    if (SyncOutputFile(fd_)) return {};
    return Fail("Cannot write file \"" + FullPath(path_) + "\". Its bytes did not reach the disk");
}

long long RecordFile::Position() const { return OutputPosition(fd_); }

Result<void> RecordFile::Write(std::string_view bytes) {
    const long long before = Position();
    const Result<void> wrote = WriteAll(fd_, bytes, code_);
    if (wrote) return wrote;
    const std::string name = path_.empty() ? "standard output" : "file \"" + FullPath(path_) + "\"";
    // Shortening a file needs no room, so the part written can always go again.
    if (before >= 0) CutOutputFile(fd_, before);
    return Fail("Cannot write " + name + ". " + wrote.error());
}

}  // namespace phrasecount::batch
