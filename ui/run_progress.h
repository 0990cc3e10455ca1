#pragma once

#include "lookup/elements.h"

namespace phrasecount {

// The task-bar entry of the controls layer in use (ui/controls.h).
class LauncherProgress;

// The fraction of phrases a run has done, shown on the task-bar entry. Runs nest (Go
// pressed again at a run's event step); the entry shows the innermost run's progress and
// is cleared only when the outermost run ends.
class RunProgress {
  public:
    explicit RunProgress(LauncherProgress& entry) : entry_(entry) {}

    // One run's listener, alive exactly as long as the run: phrase i of n started shows i/n
    // done. Its end, however the run ends, may clear the entry.
    class Run final : public RunObserver {
      public:
        explicit Run(RunProgress& progress);
        ~Run() override;
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

        void PhraseStarted(int index, int count) override;

      private:
        RunProgress& progress_;
    };

  private:
    LauncherProgress& entry_;
    int depth_ = 0;
    bool shown_ = false;  // whether the entry shows progress that the end must clear
};

}  // namespace phrasecount
