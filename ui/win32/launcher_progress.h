#pragma once

struct ITaskbarList3;

namespace phrasecount {

// A run's progress on the main window's task-bar button (ITaskbarList3). Without a task
// bar it quietly does nothing.
class LauncherProgress {
  public:
    LauncherProgress() = default;
    ~LauncherProgress();
    LauncherProgress(const LauncherProgress&) = delete;
    LauncherProgress& operator=(const LauncherProgress&) = delete;

    // fraction: from 0 (nothing done) to 1 (all done).
    void Show(double fraction);
    void Clear();

  private:
    ITaskbarList3* TaskBar();

    ITaskbarList3* task_bar_ = nullptr;
    bool tried_ = false;
};

}  // namespace phrasecount
