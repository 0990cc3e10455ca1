#include "window_elements.h"

#include "ui/controls.h"

namespace phrasecount {

int PhraseListElement::Count() const { return list_.Count(); }

std::string PhraseListElement::Item(int index) const { return list_.Item(index); }

bool ResultPaneElement::ShowPage(std::string_view page) { return pane_.SetText(page); }

std::string ResultPaneElement::GetText() const { return pane_.GetText(); }

void LogPaneElement::AppendLine(std::string_view line) { pane_.AppendLine(line); }

void PhraseBoxElement::ShowPhrase(std::string_view phrase) { box_.SetText(phrase); }

void EventStepElement::ProcessMessages() { toolkit::Application->ProcessMessages(); }

}  // namespace phrasecount
