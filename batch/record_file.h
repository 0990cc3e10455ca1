#pragma once

#include <string>
#include <string_view>

#include "platform/terminal.h"

namespace phrasecount::batch {

// Where the records go: standard output or a file. Each Write goes to the system before
// it returns, so a record written is a record kept whatever ends the process next. A write
// that fails part way (a full disk, a file-size limit) is taken back from a file, so that
// the file ends in whole records.
class RecordFile {
  public:
    // Takes fd (not owned) as it is. `code` is what the records are written in.
    explicit RecordFile(int fd, TextCode code = TextCode::Gbk) : fd_(fd), code_(code) {}
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Creates or empties the file; with keep_bytes >= 0 keeps that many bytes of it instead
    // and appends after them. The reasons are the error box's text.
    static Result<void> Open(const std::string& path, long long keep_bytes, RecordFile& file);

    Result<void> Write(std::string_view bytes);
    // Puts what was written on the disk.
    Result<void> Sync();
    int descriptor() const { return fd_; }

    // Where the next byte goes in a file; -1 for a pipe or a terminal.
    long long Position() const;

  private:
    int fd_ = -1;
    TextCode code_ = TextCode::Gbk;
    bool owned_ = false;
    std::string path_;
};

}  // namespace phrasecount::batch
