#include "error_box.h"

#include <windows.h>

#include <string>

#include "application.h"
#include "gbk_wide.h"
#include "lookup/error_text.h"

namespace phrasecount::toolkit {

void ShowErrorBox(std::string_view message) {
    const std::string text = ErrorBoxText(message);
    const std::string title = Application->Title();
    // Owned by the main window once it shows, so that it stays above it.
    const TForm* main = Application->MainForm();
    const HWND owner =
        main != nullptr && IsWindowVisible(main->Handle()) ? main->Handle() : nullptr;
    // The wide call: the text names GBK paths, which the system's code page may not hold.
    MessageBoxW(owner, WideFromGbk(text).c_str(), WideFromGbk(title).c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace phrasecount::toolkit
