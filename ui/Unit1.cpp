#include "Unit1.h"

#include <iostream>
#include <memory>
#include <utility>

#include "lookup/phrase_file.h"
#include "lookup/search_host.h"
#include "platform/scope_exit.h"
#include "platform/system.h"
#include "ui/form1_geometry.h"

TForm1* Form1 = nullptr;
bool StopRequested = false;

namespace {

using phrasecount::FontSpec;
using phrasecount::toolkit::Describe;
using phrasecount::toolkit::ScrollBars;
using phrasecount::toolkit::SetFont;
using phrasecount::toolkit::SetScrollBars;

// The layout is made for 96 pixels per inch; Tahoma 8 pt is 11 pixels there.
constexpr FontSpec kFormFont{"Tahoma", -11};
constexpr FontSpec kPhraseBoxFont{"Tahoma", -48};

template <class Control>
void Place(Control& control, phrasecount::form1::Bounds bounds) {
    phrasecount::toolkit::Place(control, bounds.left, bounds.top, bounds.width, bounds.height);
}

}  // namespace

TForm1::TForm1()
    : Button1(new phrasecount::toolkit::TButton(this)),
      Memo2(new phrasecount::toolkit::TResultPane(this)),
      IdHTTP1(Own(std::make_unique<TIdHTTP>())),
      Edit1(new phrasecount::toolkit::TEdit(this)),
      ListBox1(new phrasecount::toolkit::TListBox(this)),
      Memo1(new phrasecount::toolkit::TLogPane(this)),
      Button2(new phrasecount::toolkit::TButton(this)),
      search_host_(phrasecount::SearchHost().value()),
      phrase_file_(phrasecount::FullPath(phrasecount::StartupPhraseFile())),
      log_menu_(new phrasecount::LogPaneMenu(
          *Memo1, [this] { return phrase_file_; },
          [this](const std::string& path) { return journal_.WritesTo(path); })) {
    SetCaption("Form1");
    SetFont(*this, kFormFont);
    SetClientBounds(0, 0, phrasecount::form1::kClientWidth, phrasecount::form1::kClientHeight);

    Place(*Button1, phrasecount::form1::kButton1);
    Button1->SetCaption("Go");

    Place(*Memo2, phrasecount::form1::kMemo2);
    SetScrollBars(*Memo2, ScrollBars::Vertical);
    Memo2->SetText(phrasecount::kResultPaneInitialText);

    Place(*Edit1, phrasecount::form1::kEdit1);
    SetFont(*Edit1, kPhraseBoxFont);
    Edit1->SetText("\xCD\xAC\xB3\xF0\xB5\xD0\xE2\xE9");  // 同仇敌忾

    Place(*ListBox1, phrasecount::form1::kListBox1);
    ListBox1->SetItemHeight(13);

    Place(*Memo1, phrasecount::form1::kMemo1);
    SetScrollBars(*Memo1, ScrollBars::None);
    Memo1->SetText("Memo1\r\n");

    Place(*Button2, phrasecount::form1::kButton2);
    Button2->SetCaption("STOP");

    Describe(*Button1, "Go", "Looks up every phrase of the list, one per second");
    Describe(*Memo2, "Result pane", "The results page of the phrase looked up last");
    Describe(*Edit1, "Phrase box", "The phrase looked up last");
    Describe(*ListBox1, "Phrase list", "The phrases loaded from end.txt, looked up in this order");
    Describe(*Memo1, "Log pane",
             "One line per phrase looked up: the phrase, a colon and the page count the "
             "search service reported");
    Describe(*Button2, "STOP", "Ends the lookup run a phrase or two later");

    SetTabOrder({Button1, Memo2, Edit1, ListBox1, Memo1, Button2});

    log_menu_->counts = [this]() -> const std::vector<phrasecount::records::KeptRecord>& {
        return records_.all();
    };

    OnCreate = [this] { FormCreate(); };
    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
}

void TForm1::FormCreate() {
    auto file = phrasecount::ReadPhraseFile(phrase_file_);
    std::string error = file ? std::string() : std::move(file.error());
    std::string text = file ? std::move(file->bytes) : std::string();
    ListBox1->Clear();
    {
        // The list's redrawing is held back and given back however the load ends.
        ListBox1->BeginUpdate();
        const phrasecount::ScopeExit update([this] { ListBox1->EndUpdate(); });
        if (!ListBox1->AddPhrases(std::move(text))) error = "Unable to insert a line";
    }
    if (!error.empty()) phrasecount::toolkit::ShowErrorBox(error);
}

void TForm1::Button1Click() {
    phrasecount::PageFetcher& fetcher = fetcher_ != nullptr ? *fetcher_ : *IdHTTP1;
    // Each phrase started moves the task-bar entry's bar.
    phrasecount::RunProgress::Run progress(run_progress_);
    // Every line goes to the run's journal too; a nested run writes to its outer run's.
    const phrasecount::RunJournal::Run journal_run(journal_);
    phrasecount::JournaledLog log(log_pane_, journal_, std::cerr, [](std::string_view message) {
        phrasecount::toolkit::ShowNotice(message);
    });
    // And each phrase's record, read from the page the fetch got, as the batch reads it.
    phrasecount::records::PageKeepingFetch fetch(fetcher);
    phrasecount::records::RunRecorder recorder(records_, fetch, search_host_, &progress, std::cerr);
    phrasecount::RunLookup({.phrases = phrase_list_,
                            .result = result_pane_,
                            .log = log,
                            .phrase_box = phrase_box_,
                            .fetch = fetch,
                            .events = event_step_,
                            .pause = *pause_,
                            .stop_requested = StopRequested,
                            .search_host = search_host_,
                            .observer = &recorder});
}

void TForm1::Button2Click() { StopRequested = true; }

void TForm1::SetPauseForTesting(phrasecount::Pause* pause) {
    pause_ = pause != nullptr ? pause : &system_pause_;
}

void TForm1::SetSearchHostForTesting(std::string host) { search_host_ = std::move(host); }

void TForm1::SetFetcherForTesting(phrasecount::PageFetcher* fetcher) { fetcher_ = fetcher; }
