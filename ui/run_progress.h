#pragma once

#include <string>

#include "launcher_progress.h"
#include "lookup/elements.h"

namespace phrasecount {

// The fraction of phrases a run has done, shown on the task-bar entry. Runs nest (Go
// pressed again at a run's event step); the entry shows the innermost run's progress and
// is cleared only when the outermost run ends.
class RunProgress {
  public:
    explicit RunProgress(LauncherProgress& entry) : entry_(entry) {}

    // One run's view of the phrase list, alive exactly as long as the run: taking phrase i
    // of n reports i/n done. Its end, however the run ends, may clear the entry.
    class Phrases final : public PhraseSource {
      public:
        Phrases(RunProgress& progress, const PhraseSource& list);
        ~Phrases() override;
        Phrases(const Phrases&) = delete;
        Phrases& operator=(const Phrases&) = delete;

        int Count() const override;
        std::string Item(int index) const override;

      private:
        RunProgress& progress_;
        const PhraseSource& list_;
    };

  private:
    LauncherProgress& entry_;
    int depth_ = 0;
    bool shown_ = false;  // whether the entry shows progress that the end must clear
};

}  // namespace phrasecount
