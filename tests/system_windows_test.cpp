// What only the Windows branch of the operating-system layer does: the sharing rule, the
// system's wording of a failure, the full path and the program's own file. Run under Wine
// by `make test-windows`; the POSIX side is covered in phrase_file_test.cpp.
#ifdef _WIN32

#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "lookup/phrase_file.h"
#include "lookup/run_journal.h"
#include "platform/system.h"
#include "reason_of.h"
#include "temp_dir.h"

namespace phrasecount {
namespace {

using testing_support::ReasonOf;
using testing_support::TempDir;
using testing_support::ValueOr;

// The system's description as the error box shows it: one line, and no full stop of its
// own, since the box adds one.
testing::AssertionResult IsOneLineReason(const std::string& reason) {
    if (reason.empty()) return testing::AssertionFailure() << "the reason is empty";
    for (const char c : reason)
        if (static_cast<unsigned char>(c) < 0x20)
            return testing::AssertionFailure()
                   << "control byte " << static_cast<int>(c) << " in \"" << reason << "\"";
    if (reason.back() == ' ' || reason.back() == '.')
        return testing::AssertionFailure() << "\"" << reason << "\" ends in a blank or full stop";
    return testing::AssertionSuccess();
}

// The reason in "Cannot open file "<path>". <reason>"; empty when the message has another
// shape.
std::string OpenReason(const std::string& error, const std::string& path) {
    const std::string start = "Cannot open file \"" + path + "\". ";
    if (error.compare(0, start.size(), start) != 0) return {};
    return error.substr(start.size());
}

// Another program's handle on the file, which lets others read and write meanwhile.
class OtherProgramsHandle {
  public:
    OtherProgramsHandle(const std::string& path, DWORD access)
        : handle_(CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~OtherProgramsHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    OtherProgramsHandle(const OtherProgramsHandle&) = delete;
    OtherProgramsHandle& operator=(const OtherProgramsHandle&) = delete;
    bool open() const { return handle_ != INVALID_HANDLE_VALUE; }

  private:
    HANDLE handle_;
};

TEST(WindowsSystemTest, AFileOpenForWritingElsewhereIsRefusedWithAOneLineReason) {
    TempDir dir;
    const std::string file = dir.Write("end.txt", "a\r\nb\r\n").string();
    {
        const OtherProgramsHandle writer(file, GENERIC_WRITE);
        ASSERT_TRUE(writer.open());
        const FileRead read = ReadSharedFile(file, kPhraseFileLimit);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().failure, FileFailure::Open);
        EXPECT_EQ(read.error().reason.find_first_of("\r\n"), std::string::npos)
            << read.error().reason;
        EXPECT_FALSE(read.error().reason.empty());
        const auto loaded = LoadPhraseFile(file);
        ASSERT_FALSE(loaded);
        EXPECT_TRUE(IsOneLineReason(OpenReason(loaded.error(), file))) << loaded.error();
    }
    // Readers are welcome, and the writer's leaving frees the file.
    const OtherProgramsHandle reader(file, GENERIC_READ);
    ASSERT_TRUE(reader.open());
    const auto loaded = LoadPhraseFile(file);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(*loaded, (std::vector<std::string>{"a", "b"}));
}

TEST(WindowsSystemTest, AFileThatCannotBeOpenedNamesItsFullPathAndTheSystemsReason) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "folder");
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const auto missing = LoadPhraseFile("end.txt");
    const auto folder = LoadPhraseFile("folder");
    std::filesystem::current_path(old);
    const std::string base = dir.path().string() + "\\";
    ASSERT_FALSE(missing);
    ASSERT_FALSE(folder);
    const std::string missingReason = OpenReason(missing.error(), base + "end.txt");
    const std::string folderReason = OpenReason(folder.error(), base + "folder");
    EXPECT_TRUE(IsOneLineReason(missingReason)) << missing.error();
    EXPECT_TRUE(IsOneLineReason(folderReason)) << folder.error();
    // Each failure in the system's own words, not one text for all.
    EXPECT_NE(missingReason, folderReason);
}

TEST(WindowsSystemTest, FullPathJoinsTheWorkingFolderAndLeavesAFullPathAlone) {
    TempDir dir;
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const std::string relative = FullPath("end.txt");
    const std::string dotted = FullPath("sub\\..\\end.txt");
    std::filesystem::current_path(old);
    const std::string expected = (dir.path() / "end.txt").string();
    EXPECT_EQ(relative, expected);
    EXPECT_EQ(dotted, expected);
    EXPECT_EQ(FullPath(expected), expected);
}

TEST(WindowsSystemTest, ProgramFileIsThisProgramsExe) {
    const std::string program = ProgramFile();
    EXPECT_EQ(std::filesystem::path(program).filename().string(), "windows_tests.exe");
    EXPECT_TRUE(std::filesystem::is_regular_file(program)) << program;
    EXPECT_EQ(FullPath(program), program);
}

// Standard input as a Windows pipe gives it: `text`, then, up to `endless` bytes in all,
// lines of "a" until the reader hangs up.
Result<PhraseFileText> ReadThroughPipe(const std::string& text, std::size_t limit,
                                       std::size_t endless = 0) {
    int ends[2];
    EXPECT_EQ(_pipe(ends, 1 << 16, _O_BINARY), 0);
    std::thread writer([&] {
        std::size_t written = 0;
        const auto put = [&](const std::string& bytes) {
            const int wrote = _write(ends[1], bytes.data(), static_cast<unsigned>(bytes.size()));
            if (wrote > 0) written += static_cast<std::size_t>(wrote);
            return wrote == static_cast<int>(bytes.size());
        };
        const std::string lines(8192, 'a');
        if (put(text))
            while (written < endless && put(lines)) {
            }
        _close(ends[1]);
    });
    Result<PhraseFileText> read = ReadPhraseInput(ends[0], limit);
    _close(ends[0]);
    writer.join();
    return read;
}

// A pipe whose writer has gone reports a broken pipe: that is its end, not a failure.
TEST(WindowsSystemTest, StandardInputIsReadToItsEndAndRefusedPastTheLimit) {
    const auto list = ReadThroughPipe("a\r\nb", 1 << 20);
    ASSERT_TRUE(list) << list.error();
    EXPECT_EQ(list->bytes, "a\r\nb");

    const auto endless = ReadThroughPipe("", 1 << 20, 64 << 20);
    EXPECT_EQ(ReasonOf(endless),
              "Cannot read standard input. It is larger than the 1 MiB a phrase list may have");
}

TEST(WindowsSystemTest, TheRunsFolderIsUnderLocalAppDataInTheSystemsSpelling) {
    EXPECT_EQ(ValueOr(RunsFolderFor(nullptr, "C:\\Users\\u\\AppData\\Local")),
              "C:\\Users\\u\\AppData\\Local\\phrasecount\\runs");
    EXPECT_EQ(ValueOr(RunsFolderFor(nullptr, "D:/local/")), "D:/local/phrasecount\\runs");
    // No drive, no absolute path.
    EXPECT_NE(ReasonOf(RunsFolderFor(nullptr, "\\local")), "");
}

}  // namespace
}  // namespace phrasecount

#endif
