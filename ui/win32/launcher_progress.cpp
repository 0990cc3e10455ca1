#include "launcher_progress.h"

#include <windows.h>
// windows.h first: the shell's interfaces build on it.
#include <shobjidl.h>

#include <algorithm>

#include "application.h"

namespace phrasecount {
namespace {

constexpr ULONGLONG kSteps = 1000;

HWND MainWindow() {
    const toolkit::TForm* main = toolkit::Application->MainForm();
    return main != nullptr ? main->Handle() : nullptr;
}

}  // namespace

LauncherProgress::~LauncherProgress() {
    if (task_bar_ != nullptr) task_bar_->Release();
}

// Made when first needed, when the window's button exists.
ITaskbarList3* LauncherProgress::TaskBar() {
    if (tried_) return task_bar_;
    tried_ = true;
    ITaskbarList3* task_bar = nullptr;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                reinterpret_cast<void**>(&task_bar)))) {
        return nullptr;
    }
    if (FAILED(task_bar->HrInit())) {
        task_bar->Release();
        return nullptr;
    }
    task_bar_ = task_bar;
    return task_bar_;
}

void LauncherProgress::Show(double fraction) {
    ITaskbarList3* task_bar = TaskBar();
    const HWND window = MainWindow();
    if (task_bar == nullptr || window == nullptr) return;
    const double clamped = std::clamp(fraction, 0.0, 1.0);
    task_bar->SetProgressState(window, TBPF_NORMAL);
    task_bar->SetProgressValue(window, static_cast<ULONGLONG>(clamped * kSteps), kSteps);
}

void LauncherProgress::Clear() {
    ITaskbarList3* task_bar = TaskBar();
    const HWND window = MainWindow();
    if (task_bar == nullptr || window == nullptr) return;
    task_bar->SetProgressState(window, TBPF_NOPROGRESS);
}

}  // namespace phrasecount
