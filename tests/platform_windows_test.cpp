// The Windows branches a program without a window needs: GBK names whatever the system's
// code page (the tests run under Wine's default, 1252, where the "ANSI" calls would turn
// every Chinese character into '?') and names with characters GBK lacks, the output file, and the
// console's Ctrl+C and Ctrl+Break. Run under Wine by `make test-windows`.
#ifdef _WIN32

#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/output_file.h"
#include "platform/paths.h"
#include "platform/stop_requests.h"
#include "platform/system.h"
#include "platform/terminal.h"
#include "platform/windows_text.h"
#include "reason_of.h"
#include "temp_dir.h"

namespace phrasecount {
namespace {

using testing_support::ReadAll;
using testing_support::ReasonOf;
using testing_support::TempDir;

// 词表 and 盶 in GBK; 盶's second byte is 0x5C, a backslash.
const std::string kList = "\xB4\xCA\xB1\xED";
const std::wstring kListWide = L"\u8BCD\u8868";
const std::string kBackslashTrail = "\xB1\x5C";

std::string Gbk(const std::filesystem::path& folder) {
    const std::wstring wide = folder.wstring();
    const int length = WideCharToMultiByte(936, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string gbk(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(936, 0, wide.data(), static_cast<int>(wide.size()), gbk.data(), length,
                        nullptr, nullptr);
    return gbk;
}

TEST(WindowsGbkNames, FilesAndFoldersNamedInGbkAreTheOnesOfThoseCharacters) {
    ASSERT_NE(GetACP(), 936u) << "run this where the system's code page is not GBK";
    TempDir dir;
    const std::string folder = Gbk(dir.path());
    {
        std::ofstream out(dir.path() / (kListWide + L".txt"), std::ios::binary);
        out << "phrase\r\n";
    }
    const FileRead read = ReadSharedFile(folder + "\\" + kList + ".txt", 1000);
    ASSERT_TRUE(read) << read.error().reason;
    EXPECT_EQ(*read, "phrase\r\n");
    // Two spellings of one file are one file (the output named as the phrase list).
    const std::optional<FileIdentity> list = IdentityOfFile(folder + "\\" + kList + ".txt");
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list, IdentityOfFile(folder + "\\.\\" + kList + ".txt"));

    // The full path keeps the name's bytes, and a message built from it names the file.
    SetCurrentDirectoryW(dir.path().wstring().c_str());
    EXPECT_EQ(FullPath(kList + ".txt"), folder + "\\" + kList + ".txt");

    // Folders are split at backslashes that are characters, not second bytes.
    const std::string nested = folder + "\\" + kBackslashTrail + "\\" + kList;
    EXPECT_EQ(ReasonOf(MakePrivateFolders(nested)), "");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / L"\u76F6" / kListWide));

    NewFile journal;
    const Result<NewFile::Outcome> created = journal.Create(nested + "\\" + kList + ".log");
    ASSERT_TRUE(created) << created.error();
    EXPECT_EQ(*created, NewFile::Outcome::Created);
    journal.Close();
    EXPECT_TRUE(
        std::filesystem::exists(dir.path() / L"\u76F6" / kListWide / (kListWide + L".log")));
    SetCurrentDirectoryW(std::filesystem::temp_directory_path().wstring().c_str());
}

// Names with characters GBK lacks (a profile C:\Users\Bj\u00F6rn, a list \u00D8list.txt)
// are kept exactly from the system's UTF-16 to the calls that open them; GBK names keep
// their GBK bytes.
TEST(WindowsNames, NamesWithCharactersGbkLacksAreKeptExactlyAndOpen) {
    TempDir dir;
    const std::string folder = windows::NameFromWide(dir.path().wstring());
    for (const std::wstring name : {
             L"Bj\u00F6rn", L"Z\u00E4hlung.tsv", L"\u00D8list.txt",
             L"Liste_f\u00FCr_S\u00F6hne.txt",
             L"\u8BCD\u8868 \u00DF\u00E7\u00F1\u00C5.txt",  // GBK and not, side by side
             L"\U0001D11E.txt",                             // a character of two units
             L"\uF8F5 \u00FF.txt",  // what GBK's unused byte 0xFF and the mark could be taken for
         }) {
        const std::string kept = windows::NameFromWide(name);
        EXPECT_EQ(windows::WideFromGbk(kept), name);
        const std::string path = JoinedPath(folder, kept);
        NewFile file;
        const Result<NewFile::Outcome> created = file.Create(path);
        ASSERT_TRUE(created) << created.error();
        ASSERT_TRUE(file.Write("x\r\n"));
        file.Close();
        EXPECT_TRUE(std::filesystem::exists(dir.path() / name));
        const FileRead read = ReadSharedFile(path, 100);
        ASSERT_TRUE(read) << read.error().reason;
        EXPECT_EQ(*read, "x\r\n");
        const OutputFile output = OpenOutputFile(path, 1);
        ASSERT_TRUE(output) << output.error().reason;
        CloseOutputFile(*output);
        EXPECT_EQ(ReadAll(dir.path() / name), "x");
    }
    EXPECT_EQ(windows::NameFromWide(kListWide + L".txt"), kList + ".txt");

    // A profile folder of such a name: the environment's folder, the runs folder made in
    // it, the working folder's full paths.
    const std::filesystem::path profile = dir.path() / L"Users" / L"Bj\u00F6rn";
    std::filesystem::create_directory(dir.path() / L"Users");
    std::filesystem::create_directory(profile);
    const std::string kept_profile =
        JoinedPath(JoinedPath(folder, "Users"), windows::NameFromWide(L"Bj\u00F6rn"));
    const std::wstring local =
        _wgetenv(L"LOCALAPPDATA") != nullptr ? _wgetenv(L"LOCALAPPDATA") : L"";
    _wputenv_s(L"LOCALAPPDATA", profile.wstring().c_str());
    EXPECT_EQ(StateFolder(), kept_profile);
    _wputenv_s(L"LOCALAPPDATA", local.c_str());
    EXPECT_EQ(ReasonOf(MakePrivateFolders(JoinedPath(kept_profile, "phrasecount\\runs"))), "");
    EXPECT_TRUE(std::filesystem::is_directory(profile / L"phrasecount" / L"runs"));
    SetCurrentDirectoryW(profile.wstring().c_str());
    EXPECT_EQ(FullPath("end.txt"), JoinedPath(kept_profile, "end.txt"));
    SetCurrentDirectoryW(std::filesystem::temp_directory_path().wstring().c_str());
}

TEST(WindowsOutputFile, MadeEmptiedOrKeptToItsFirstBytesWithTheBytesAsTheyAre) {
    TempDir dir;
    const std::string path = Gbk(dir.path()) + "\\" + kList + ".tsv";
    const auto written = [&](long long keep_bytes, const std::string& bytes) {
        const OutputFile file = OpenOutputFile(path, keep_bytes);
        EXPECT_TRUE(file) << ReasonOf(file);
        if (!file) return std::string();
        // A file, not a console: GBK and UTF-8 bytes go through untouched.
        EXPECT_EQ(ReasonOf(WriteAll(*file, bytes, TextCode::Utf8)), "");
        CloseOutputFile(*file);
        return ReadAll(dir.path() / (kListWide + L".tsv"));
    };
    EXPECT_EQ(written(-1, "ab" + kList + "\n"), "ab" + kList + "\n");
    EXPECT_EQ(written(3, "z"), "ab\xB4z");
    EXPECT_EQ(written(-1, "new"), "new");

    // A write that failed part way is cut off again: the file goes back to where it was.
    const OutputFile file = OpenOutputFile(path, -1);
    ASSERT_TRUE(file) << ReasonOf(file);
    EXPECT_EQ(ReasonOf(WriteAll(*file, "whole\n")), "");
    EXPECT_EQ(OutputPosition(*file), 6);
    EXPECT_EQ(ReasonOf(WriteAll(*file, "half")), "");
    EXPECT_TRUE(CutOutputFile(*file, 6));
    EXPECT_EQ(ReasonOf(WriteAll(*file, "next\n")), "");
    CloseOutputFile(*file);
    EXPECT_EQ(ReadAll(dir.path() / (kListWide + L".tsv")), "whole\nnext\n");

    EXPECT_TRUE(PathExists(path));
    EXPECT_FALSE(PathExists(path + ".none"));
    const OutputFile refused = OpenOutputFile(Gbk(dir.path()) + "\\none\\x.tsv", -1);
    ASSERT_FALSE(refused);
    EXPECT_FALSE(refused.error().opened);
    EXPECT_FALSE(refused.error().reason.empty());
}

TEST(WindowsStopRequests, CtrlCIsAnInterruptAndCtrlBreakATerminateRequest) {
    {
        StopRequests requests;
        EXPECT_EQ(StopRequests::Received(), 0);
        EXPECT_TRUE(StopRequests::TakeConsoleEvent(CTRL_BREAK_EVENT));
        EXPECT_EQ(StopRequests::Received(), StopRequests::kTerminate);
    }
    StopRequests requests;
    EXPECT_EQ(StopRequests::Received(), 0);
    EXPECT_TRUE(StopRequests::TakeConsoleEvent(CTRL_C_EVENT));
    EXPECT_EQ(StopRequests::Received(), StopRequests::kInterrupt);
    // Closing the console or logging off is left to the system.
    EXPECT_FALSE(StopRequests::TakeConsoleEvent(CTRL_CLOSE_EVENT));
    EXPECT_FALSE(StopRequests::TakeConsoleEvent(CTRL_LOGOFF_EVENT));
}

TEST(WindowsStopRequestsDeathTest, ASecondRequestEndsTheProgramWithItsStatus) {
    EXPECT_EXIT(
        {
            StopRequests requests;
            StopRequests::TakeConsoleEvent(CTRL_C_EVENT);
            StopRequests::TakeConsoleEvent(CTRL_BREAK_EVENT);
        },
        testing::ExitedWithCode(128 + StopRequests::kTerminate), "");
}

TEST(WindowsConsole, PipesAreNoConsole) {
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(write_end), 0);
    EXPECT_FALSE(IsTerminal(descriptor));
    EXPECT_EQ(TerminalColumns(descriptor), 0);
    EXPECT_EQ(OutputPosition(descriptor), -1);
    EXPECT_EQ(ReasonOf(WriteAll(descriptor, kList)), "");
    _close(descriptor);
    char got[8] = {};
    DWORD count = 0;
    ASSERT_TRUE(ReadFile(read_end, got, sizeof got, &count, nullptr));
    EXPECT_EQ(std::string(got, count), kList);
    CloseHandle(read_end);
}

// The C library calls NUL a terminal (a character device); a progress line drawn there
// would only be lost, and the records would be shown as on a console.
TEST(WindowsConsole, TheNulDeviceIsNoTerminal) {
    const int descriptor = _open("NUL", _O_WRONLY);
    ASSERT_GE(descriptor, 0);
    EXPECT_FALSE(IsTerminal(descriptor));
    EXPECT_FALSE(SameTerminal(descriptor, descriptor));
    EXPECT_EQ(TerminalColumns(descriptor), 0);
    EXPECT_EQ(ReasonOf(WriteAll(descriptor, kList)), "");
    _close(descriptor);
    // Named by -o, it gets no marks file to resume from; a file named in GBK is a file.
    EXPECT_TRUE(NamesADevice("NUL"));
    TempDir dir;
    const std::string list = Gbk(dir.path()) + "\\" + kList + ".txt";
    std::ofstream(dir.path() / (kListWide + L".txt")) << "phrase\r\n";
    EXPECT_FALSE(NamesADevice(list));
    EXPECT_TRUE(IdentityOfFile(list).has_value());
}

}  // namespace
}  // namespace phrasecount

#endif
