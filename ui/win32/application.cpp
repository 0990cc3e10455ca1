#include "application.h"

#include <objbase.h>

#include "error_box.h"
#include "lookup/error_text.h"
#include "platform/system.h"

namespace phrasecount::toolkit {

// Never destroyed: the forms go in Run and Finalize.
TApplication* const Application = new TApplication;

void TApplication::Initialize() {
    if (!com_) com_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

int TApplication::Run() {
    if (TForm* main = MainForm()) {
        // As the process was started: maximised, minimised or as laid out.
        ShowWindow(main->Handle(), SW_SHOWDEFAULT);
        UpdateWindow(main->Handle());
    }
    MSG message;
    while (!terminated_) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            exit_code_ = got == 0 ? static_cast<int>(message.wParam) : 1;
            break;
        }
        Dispatch(message);
    }
    Finalize();
    return exit_code_;
}

void TApplication::ProcessMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            terminated_ = true;
            exit_code_ = static_cast<int>(message.wParam);
            continue;
        }
        Dispatch(message);
    }
}

void TApplication::Dispatch(MSG& message) {
    if (const HWND notice = NoticeWindow();
        notice != nullptr && IsDialogMessageW(notice, &message)) {
        return;
    }
    const TForm* main = MainForm();
    if (main != nullptr && IsDialogMessageW(main->Handle(), &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

std::string TApplication::Title() const {
    // The program file's name without its folder and its extension, as the task bar shows
    // it.
    std::string name = ProgramFile();
    if (const auto slash = name.find_last_of("\\/"); slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    return name.empty() ? std::string("phrasecount") : name;
}

void TApplication::HandleException(std::exception_ptr error) {
    ShowErrorBox(ExceptionMessage(error));
}

void TApplication::Finalize() {
    forms_.clear();
    if (com_) CoUninitialize();
    com_ = false;
}

}  // namespace phrasecount::toolkit
