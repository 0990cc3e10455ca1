#pragma once

#include <string>
#include <string_view>

#include "lookup/elements.h"

namespace phrasecount {

namespace toolkit {
class TEdit;
class TListBox;
class TLogPane;
class TResultPane;
}  // namespace toolkit

// The window's controls as the lookup run sees them. The controls know nothing of the run;
// each of these gives one control the one face the run needs of it, so that a control can
// fill only the place in RunElements that is meant for it.

// The phrase list's items, in order, as the run's phrases.
class PhraseListElement final : public PhraseSource {
  public:
    explicit PhraseListElement(const toolkit::TListBox& list) : list_(list) {}
    int Count() const override;
    std::string Item(int index) const override;

  private:
    const toolkit::TListBox& list_;
};

// The result pane, which shows each phrase's page and gives back what it holds for the cut.
class ResultPaneElement final : public TextPane {
  public:
    explicit ResultPaneElement(toolkit::TResultPane& pane) : pane_(pane) {}
    bool ShowPage(std::string_view page) override;
    std::string GetText() const override;

  private:
    toolkit::TResultPane& pane_;
};

// The log pane, which takes the run's lines.
class LogPaneElement final : public LogSink {
  public:
    explicit LogPaneElement(toolkit::TLogPane& pane) : pane_(pane) {}
    void AppendLine(std::string_view line) override;

  private:
    toolkit::TLogPane& pane_;
};

// The phrase box, which shows the phrase looked up last.
class PhraseBoxElement final : public PhraseDisplay {
  public:
    explicit PhraseBoxElement(toolkit::TEdit& box) : box_(box) {}
    void ShowPhrase(std::string_view phrase) override;

  private:
    toolkit::TEdit& box_;
};

// The application object's event step.
class EventStepElement final : public EventPump {
  public:
    void ProcessMessages() override;
};

}  // namespace phrasecount
