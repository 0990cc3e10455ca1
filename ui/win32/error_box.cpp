#include "error_box.h"

#include <windows.h>

#include <string>

#include "application.h"
#include "lookup/error_text.h"

namespace phrasecount::toolkit {

void ShowErrorBox(std::string_view message) {
    const std::string text = ErrorBoxText(message);
    const std::string title = Application->Title();
    // Owned by the main window once it shows, so that it stays above it.
    const TForm* main = Application->MainForm();
    const HWND owner =
        main != nullptr && IsWindowVisible(main->Handle()) ? main->Handle() : nullptr;
    MessageBoxA(owner, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace phrasecount::toolkit
