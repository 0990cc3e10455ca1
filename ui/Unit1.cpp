#include "Unit1.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QWidget>
#include <iostream>
#include <utility>

#include "lookup/phrase_file.h"
#include "lookup/search_host.h"
#include "platform/scope_exit.h"
#include "platform/system.h"
#include "ui/form1_geometry.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/error_box.h"

TForm1* Form1 = nullptr;

namespace {

// The layout is made for 96 pixels per inch; Tahoma 8 pt is 11 pixels there.
constexpr int kFontPixels = 11;
constexpr int kPhraseBoxFontPixels = 48;

QFont Tahoma(int pixels) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    // Latin and Chinese text need no shaping: kerning and ligatures are all it would add,
    // and shaping was a third of what showing a page cost.
    font.setStyleStrategy(QFont::PreferNoShaping);
    // The font Chinese falls back to, named up front: otherwise Qt looks through the whole
    // fallback list again for every Chinese character it lays out. Where Tahoma is missing,
    // the font that stands in for it comes next, or the first family found after Tahoma
    // would take over all text.
    QStringList families{font.family(), QFontInfo(font).family(),
                         QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese).familyName()};
    families.removeAll(QString());
    families.removeDuplicates();
    font.setFamilies(families);
    return font;
}

void Place(QWidget& control, phrasecount::form1::Bounds bounds) {
    control.setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
}

// What screen readers and UI automation call a control, since neither its caption nor
// its initial text says what it is for.
void Describe(QWidget& control, const char* name, const char* description) {
    control.setAccessibleName(QString::fromUtf8(name));
    control.setAccessibleDescription(QString::fromUtf8(description));
}

// The phrases of a phrase file's text into the list, in order; false when the list refused
// one, the phrases before it staying. A list that can take the text whole does (the Qt
// list, with no copy of a million phrases on the way), any other phrase by phrase.
template <class List>
bool AddPhrases(List& list, std::string text) {
    if constexpr (requires { list.AddPhrases(std::move(text)); }) {
        return list.AddPhrases(std::move(text));
    } else {
        bool refused = false;
        phrasecount::ForEachPhrase(text, [&](std::string_view phrase) {
            refused = refused || !list.Add(std::string(phrase));
        });
        return !refused;
    }
}

}  // namespace

TForm1::TForm1()
    : Button1(new phrasecount::toolkit::TButton(this)),
      Memo2(new phrasecount::toolkit::TResultPane(this)),
      IdHTTP1(new TIdHTTP(this)),
      Edit1(new phrasecount::toolkit::TEdit(this)),
      ListBox1(new phrasecount::toolkit::TListBox(this)),
      Memo1(new phrasecount::toolkit::TLogPane(this)),
      Button2(new phrasecount::toolkit::TButton(this)),
      search_host_(phrasecount::SearchHost().value()),
      phrase_file_(phrasecount::FullPath(phrasecount::StartupPhraseFile())),
      log_menu_(new phrasecount::LogPaneMenu(*Memo1, [this] { return phrase_file_; })) {
    setWindowTitle(QStringLiteral("Form1"));
    setFont(Tahoma(kFontPixels));
    SetClientBounds(0, 0, phrasecount::form1::kClientWidth, phrasecount::form1::kClientHeight);

    Place(*Button1, phrasecount::form1::kButton1);
    Button1->setText(QStringLiteral("Go"));

    Place(*Memo2, phrasecount::form1::kMemo2);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo2->SetText(phrasecount::kResultPaneInitialText);

    Place(*Edit1, phrasecount::form1::kEdit1);
    Edit1->setFont(Tahoma(kPhraseBoxFontPixels));
    Edit1->SetText("\xCD\xAC\xB3\xF0\xB5\xD0\xE2\xE9");  // 同仇敌忾

    Place(*ListBox1, phrasecount::form1::kListBox1);
    ListBox1->SetItemHeight(13);

    Place(*Memo1, phrasecount::form1::kMemo1);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->SetText("Memo1\r\n");

    Place(*Button2, phrasecount::form1::kButton2);
    Button2->setText(QStringLiteral("STOP"));

    Describe(*Button1, "Go", "Looks up every phrase of the list, one per second");
    Describe(*Memo2, "Result pane", "The results page of the phrase looked up last");
    Describe(*Edit1, "Phrase box", "The phrase looked up last");
    Describe(*ListBox1, "Phrase list", "The phrases loaded from end.txt, looked up in this order");
    Describe(*Memo1, "Log pane",
             "One line per phrase looked up: the phrase, a colon and the page count the "
             "search service reported");
    Describe(*Button2, "STOP", "Ends the lookup run a phrase or two later");

    QWidget::setTabOrder(Button1, Memo2);
    QWidget::setTabOrder(Memo2, Edit1);
    QWidget::setTabOrder(Edit1, ListBox1);
    QWidget::setTabOrder(ListBox1, Memo1);
    QWidget::setTabOrder(Memo1, Button2);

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
        if (!AddPhrases(*ListBox1, std::move(text))) error = "Unable to insert a line";
    }
    if (!error.empty()) phrasecount::toolkit::ShowErrorBox(error);
}

void TForm1::Button1Click() {
    phrasecount::PageFetcher& fetcher = fetcher_ != nullptr ? *fetcher_ : *IdHTTP1;
    // Each phrase started moves the task-bar entry's bar.
    phrasecount::RunProgress::Run progress(run_progress_);
    // Every line goes to the run's journal too; a nested run writes to its outer run's.
    const phrasecount::RunJournal::Run journal_run(journal_);
    phrasecount::JournaledLog log(log_pane_, journal_, std::cerr);
    phrasecount::RunLookup({.phrases = phrase_list_,
                            .result = result_pane_,
                            .log = log,
                            .phrase_box = phrase_box_,
                            .fetch = fetcher,
                            .events = event_step_,
                            .pause = *pause_,
                            .search_host = search_host_,
                            .observer = &progress});
}

void TForm1::Button2Click() { phrasecount::RequestStop(); }

void TForm1::SetPauseForTesting(phrasecount::Pause* pause) {
    pause_ = pause != nullptr ? pause : &system_pause_;
}

void TForm1::SetSearchHostForTesting(std::string host) { search_host_ = std::move(host); }

void TForm1::SetFetcherForTesting(phrasecount::PageFetcher* fetcher) { fetcher_ = fetcher; }
