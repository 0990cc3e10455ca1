#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "lookup/count_fragment.h"
#include "lookup/elements.h"
#include "lookup/packed_phrases.h"
#include "lookup/pane_text.h"
#include "phrase_indexes.h"
#include "progress.h"

// The run's elements without a window, other than its fetch and its records.
namespace phrasecount::batch {

// The phrases of the list that the run looks up: all of them, or those a resumed run has
// still to.
class PhraseList final : public PhraseSource {
  public:
    PhraseList(const PackedPhrases& phrases, const PhraseIndexes& indexes)
        : phrases_(phrases), indexes_(indexes) {}
    int Count() const override { return static_cast<int>(indexes_.size()); }
    std::string Item(int index) const override {
        return std::string(phrases_[indexes_[static_cast<std::size_t>(index)]]);
    }

  private:
    const PackedPhrases& phrases_;
    const PhraseIndexes& indexes_;
};

// The result pane without a screen: the same pane rules, the same initial text. It keeps
// the page as it came and makes the pane's text of it only when asked for the whole of it:
// the log's cut needs no more than the stretch it cuts, and making the text of a 100 KB page
// took half of a phrase's time.
class ResultPane final : public TextPane {
  public:
    bool ShowPage(std::string_view page) override {
        page_.assign(page);
        text_.reset();
        return true;
    }
    std::string GetText() const override { return text(); }
    std::string GetCountFragment() const override { return PaneCountFragment(page_); }
    const std::string& text() const {
        if (!text_) text_ = PaneText(page_);
        return *text_;
    }
    // What of the page the pane holds, but for its line breaks, which the pane makes CR LF:
    // all the count reader needs, without the copy.
    std::string_view shown_page() const {
        return std::string_view(page_).substr(0, page_.find('\0'));
    }

  private:
    std::string page_{kResultPaneInitialText};
    mutable std::optional<std::string> text_;
};

class NoPhraseBox final : public PhraseDisplay {
  public:
    void ShowPhrase(std::string_view) override {}
};

// The run's event step: where a stop signal becomes STOP, as a click would.
class SignalEvents final : public EventPump {
  public:
    void ProcessMessages() override;
    // The stop signal taken, 0 while none was.
    int taken() const { return taken_; }

  private:
    int taken_ = 0;
};

// The pause after each phrase, taken in slices while a progress line is shown, so that a
// resized terminal gets the line again at its new width at once rather than a phrase later.
class ProgressPause final : public Pause {
  public:
    ProgressPause(Pause& pause, Progress& progress, bool shown)
        : pause_(pause), progress_(progress), shown_(shown) {}
    void Sleep(int milliseconds) override;

  private:
    static constexpr int kSlice = 50;
    Pause& pause_;
    Progress& progress_;
    bool shown_;
};

}  // namespace phrasecount::batch
