#include "record_file.h"

#include "platform/output_file.h"
#include "platform/system.h"
#include "platform/terminal.h"

namespace phrasecount::batch {

RecordFile::~RecordFile() {
    if (owned_) CloseOutputFile(fd_);
}

std::string RecordFile::Open(const std::string& path, long long keep_bytes, RecordFile& file) {
    const OutputFile opened = OpenOutputFile(path, keep_bytes);
    if (!opened.opened) return "Cannot create file \"" + FullPath(path) + "\". " + opened.reason;
    if (opened.descriptor < 0)
        return "Cannot write file \"" + FullPath(path) + "\". " + opened.reason;
    file.fd_ = opened.descriptor;
    file.owned_ = true;
    file.path_ = path;
    return {};
}

long long RecordFile::Position() const { return OutputPosition(fd_); }

bool RecordFile::Write(std::string_view bytes) {
    const long long before = Position();
    const SystemFailure failure = WriteAll(fd_, bytes, code_);
    if (!failure) return true;
    const std::string name = path_.empty() ? "standard output" : "file \"" + FullPath(path_) + "\"";
    error_ = "Cannot write " + name + ". " + *failure;
    // Shortening a file needs no room, so the part written can always go again.
    if (before >= 0) CutOutputFile(fd_, before);
    return false;
}

}  // namespace phrasecount::batch
