#pragma once

#include <string>

#include "lookup/elements.h"
#include "lookup/lookup_run.h"
#include "lookup/run_journal.h"
#include "records/run_records.h"
#include "ui/controls.h"
#include "ui/id_http.h"
#include "ui/run_progress.h"
#include "ui/window_elements.h"

// The one stop flag of the window: set by STOP, cleared when a run starts.
extern bool StopRequested;

class TForm1 : public phrasecount::toolkit::TForm {
  public:
    // Owned by the window, created with it and destroyed with it.
    phrasecount::toolkit::TButton* Button1;
    phrasecount::toolkit::TResultPane* Memo2;
    TIdHTTP* IdHTTP1;
    phrasecount::toolkit::TEdit* Edit1;
    phrasecount::toolkit::TListBox* ListBox1;
    phrasecount::toolkit::TLogPane* Memo1;
    phrasecount::toolkit::TButton* Button2;

    void FormCreate();
    void Button1Click();
    void Button2Click();

    TForm1();

    // For tests and benchmarks only: a pause that does not sleep, another host, another
    // fetcher (nullptr goes back to IdHTTP1).
    void SetPauseForTesting(phrasecount::Pause* pause);
    void SetSearchHostForTesting(std::string host);
    void SetFetcherForTesting(phrasecount::PageFetcher* fetcher);
    phrasecount::LogPaneMenu& LogMenuForTesting() { return *log_menu_; }
    const phrasecount::records::RunRecords& RecordsForTesting() const { return records_; }

  private:
    phrasecount::SystemPause system_pause_;
    phrasecount::Pause* pause_ = &system_pause_;
    phrasecount::PageFetcher* fetcher_ = nullptr;
    std::string search_host_;
    phrasecount::LauncherProgress launcher_progress_;
    phrasecount::RunProgress run_progress_{launcher_progress_};
    phrasecount::RunJournal journal_;
    // The records of the runs since start-up, each run's also beside its journal.
    phrasecount::records::RunRecords records_{journal_};
    // The phrase file as loaded, with its full path.
    std::string phrase_file_;
    phrasecount::LogPaneMenu* log_menu_;  // owned by Memo1
    // The controls as the run sees them.
    phrasecount::PhraseListElement phrase_list_{*ListBox1};
    phrasecount::ResultPaneElement result_pane_{*Memo2};
    phrasecount::LogPaneElement log_pane_{*Memo1};
    phrasecount::PhraseBoxElement phrase_box_{*Edit1};
    phrasecount::EventStepElement event_step_;
};

extern TForm1* Form1;
