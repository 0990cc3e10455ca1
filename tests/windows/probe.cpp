// phrasecount-probe: what the window tests ask of a running phrasecount.exe from inside
// Wine, where X tools see no controls: where the controls are, the clipboard's bytes, the
// error box's text, the list's top row, and a close request (Xvfb has no window manager).
//
//   phrasecount-probe OUT controls     each control: class, screen left top right bottom
//   phrasecount-probe OUT clipboard    the clipboard's CF_TEXT bytes, exactly
//   phrasecount-probe OUT errorbox     the error box's caption, a line break, its text, in
//                                      UTF-8 (as the box shows them, whatever the code
//                                      page); then presses its OK button (waits up to 20 s)
//   phrasecount-probe OUT errorbox-now  as errorbox, but only a box already showing
//   phrasecount-probe OUT yes          presses Yes of a question box (a file dialog's "replace
//                                      it?"), which X's keys and clicks do not reach without a
//                                      window manager (waits up to 10 s)
//   phrasecount-probe OUT topindex     the phrase list's top row
//   phrasecount-probe OUT count        how many rows the phrase list has
//   phrasecount-probe OUT close        posts WM_CLOSE to the main window
//   phrasecount-probe OUT rows N       the N-th control's (an edit box's) width for text, then
//                                      its first 400 rows: where each starts, how many
//                                      characters it holds, the x of its last one and of its
//                                      first blank (-1 for none), its text in UTF-8
//   phrasecount-probe OUT manifest EXE   the program file's manifest, as it carries it
//   phrasecount-probe OUT resources EXE  the program file's FileDescription, then a line
//                                      each for the manifest and the icon it carries
//
// Writes what it found to OUT as raw bytes; exit status 1 when it found nothing.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

HWND MainWindow() { return FindWindowA("TForm", "Form1"); }

bool Write(const char* path, const std::string& bytes) {
    FILE* out = std::fopen(path, "wb");
    if (out == nullptr) return false;
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    return std::fclose(out) == 0;
}

std::string Utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    bytes.resize(bytes.size() - 1);
    return bytes;
}

std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string Controls(HWND form) {
    std::string text;
    for (HWND child = GetWindow(form, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect{};
        GetWindowRect(child, &rect);
        text += ClassOf(child) + " " + std::to_string(rect.left) + " " + std::to_string(rect.top) +
                " " + std::to_string(rect.right) + " " + std::to_string(rect.bottom) + "\n";
    }
    return text;
}

bool Clipboard(std::string& bytes) {
    if (!OpenClipboard(nullptr)) return false;
    const HANDLE data = GetClipboardData(CF_TEXT);
    if (data != nullptr) {
        const auto* text = static_cast<const char*>(GlobalLock(data));
        if (text != nullptr) bytes.assign(text);
        GlobalUnlock(data);
    }
    CloseClipboard();
    return data != nullptr;
}

bool ErrorBox(std::string& found, int attempts) {
    for (int tries = 0; tries < attempts; ++tries) {
        HWND box = nullptr;
        // A message box, not a dialog such as the file dialog: its text is item 0xFFFF.
        while ((box = FindWindowExA(nullptr, box, "#32770", nullptr)) != nullptr &&
               (!IsWindowVisible(box) || GetDlgItem(box, 0xFFFF) == nullptr)) {
        }
        if (box != nullptr) {
            wchar_t caption[512] = {};
            GetWindowTextW(box, caption, 512);
            wchar_t text[4096] = {};
            GetDlgItemTextW(box, 0xFFFF, text, 4096);  // the message's static text
            found = Utf8(caption) + "\n" + Utf8(text);
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            return true;
        }
        Sleep(100);
    }
    return false;
}

bool PressYes(int attempts) {
    for (int tries = 0; tries < attempts; ++tries) {
        HWND box = nullptr;
        while ((box = FindWindowExA(nullptr, box, "#32770", nullptr)) != nullptr &&
               (!IsWindowVisible(box) || GetDlgItem(box, IDYES) == nullptr)) {
        }
        if (box != nullptr) {
            PostMessageA(box, WM_COMMAND, IDYES, 0);
            return true;
        }
        Sleep(100);
    }
    return false;
}

// How an edit box wrapped its text: how far to its right each row reaches and where its
// first word ends.
std::string Rows(HWND edit) {
    RECT client{};
    GetClientRect(edit, &client);
    const auto margins = static_cast<DWORD>(SendMessageW(edit, EM_GETMARGINS, 0, 0));
    std::string found =
        std::to_string(client.right - client.left - LOWORD(margins) - HIWORD(margins)) + "\n";
    // Sent, not GetWindowText: that reads no other program's control.
    std::wstring text(static_cast<std::size_t>(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0)) + 1,
                      L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(edit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    const auto x_of = [&](int at) {
        const auto point = static_cast<DWORD>(SendMessageW(edit, EM_POSFROMCHAR, at, 0));
        return std::to_string(static_cast<short>(LOWORD(point)) - LOWORD(margins));
    };
    const int rows = static_cast<int>(SendMessageW(edit, EM_GETLINECOUNT, 0, 0));
    for (int row = 0; row < rows && row < 400; ++row) {
        const auto start = static_cast<int>(SendMessageW(edit, EM_LINEINDEX, row, 0));
        const auto length = static_cast<int>(SendMessageW(edit, EM_LINELENGTH, start, 0));
        const std::wstring_view shown = std::wstring_view(text).substr(
            static_cast<std::size_t>(start), static_cast<std::size_t>(length));
        const std::size_t blank = shown.find(L' ');
        found += std::to_string(start) + " " + std::to_string(length) + " " +
                 (length > 0 ? x_of(start + length - 1) : "0") + " " +
                 (blank == std::wstring_view::npos ? "-1" : x_of(start + static_cast<int>(blank))) +
                 " " + Utf8(std::wstring(shown).c_str()) + "\n";
    }
    return found;
}

// What Explorer and the system read off a program file: its version information, its
// manifest and its icon.
std::string Resources(const char* file) {
    std::string found;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(file, &ignored);
    std::string info(size, '\0');
    void* value = nullptr;
    UINT length = 0;
    if (size > 0 && GetFileVersionInfoA(file, 0, size, info.data()) &&
        VerQueryValueA(info.data(), "\\StringFileInfo\\040904B0\\FileDescription", &value,
                       &length) &&
        length > 0) {
        found += std::string(static_cast<const char*>(value)) + "\n";
    } else {
        found += "no version information\n";
    }
    const HMODULE module = LoadLibraryExA(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    const bool manifest =
        module != nullptr && FindResourceA(module, MAKEINTRESOURCEA(1), RT_MANIFEST) != nullptr;
    const bool icon =
        module != nullptr && FindResourceA(module, "MAINICON", RT_GROUP_ICON) != nullptr;
    if (module != nullptr) FreeLibrary(module);
    found += manifest ? "manifest\n" : "no manifest\n";
    found += icon ? "icon\n" : "no icon\n";
    return found;
}

std::string Manifest(const char* file) {
    std::string found;
    const HMODULE module = LoadLibraryExA(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) return found;
    if (const HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(1), RT_MANIFEST)) {
        if (const HGLOBAL loaded = LoadResource(module, resource)) {
            found.assign(static_cast<const char*>(LockResource(loaded)),
                         SizeofResource(module, resource));
        }
    }
    FreeLibrary(module);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string command = argv[2];
    std::string found;
    if (command == "resources" && argc == 4) return Write(argv[1], Resources(argv[3])) ? 0 : 1;
    if (command == "manifest" && argc == 4) return Write(argv[1], Manifest(argv[3])) ? 0 : 1;
    if (argc != 3) return 2;
    if (command == "errorbox" || command == "errorbox-now") {
        if (!ErrorBox(found, command == "errorbox" ? 200 : 1)) return 1;
        return Write(argv[1], found) ? 0 : 1;
    }
    if (command == "yes") return PressYes(100) && Write(argv[1], found) ? 0 : 1;
    if (command == "clipboard") {
        if (!Clipboard(found)) return 1;
        return Write(argv[1], found) ? 0 : 1;
    }
    const HWND form = MainWindow();
    if (form == nullptr) return 1;
    if (command == "controls") {
        found = Controls(form);
    } else if (command == "topindex" || command == "count") {
        const HWND list = FindWindowExA(form, nullptr, "ListBox", nullptr);
        if (list == nullptr) return 1;
        const UINT message = command == "count" ? LB_GETCOUNT : LB_GETTOPINDEX;
        found = std::to_string(SendMessageA(list, message, 0, 0));
    } else if (command.rfind("rows ", 0) == 0) {
        HWND control = GetWindow(form, GW_CHILD);
        for (int n = std::atoi(command.c_str() + 5); control != nullptr && n > 1; --n) {
            control = GetWindow(control, GW_HWNDNEXT);
        }
        if (control == nullptr) return 1;
        found = Rows(control);
    } else if (command == "close") {
        PostMessageA(form, WM_CLOSE, 0, 0);
    } else {
        return 2;
    }
    return Write(argv[1], found) ? 0 : 1;
}
