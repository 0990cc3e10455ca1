// The program's start-up as main() does it, ending the process the moment the phrase list
// has been painted in the shown window, so that /usr/bin/time around it measures process
// start to a usable window, and its peak memory. bench/startup.sh drives it.
//
//   startup_probe                  the window, its phrase list loaded from ./end.txt
//   startup_probe --list-widget    the baseline: the same phrases in a stock QListWidget
//   startup_probe --write FILE N   writes N phrases as GBK lines to FILE
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QListWidget>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "bench/pages.h"
#include "lookup/phrase_file.h"
#include "lookup/search_host.h"
#include "ui/Unit1.h"
#include "ui/qt/application.h"
#include "ui/qt/error_box.h"
#include "ui/qt/gbk.h"

namespace {

using phrasecount::toolkit::Application;

const auto kStart = phrasecount::bench::Clock::now();

// Ends the process after the first paint of the list; nothing is torn down, since the
// teardown is not part of the start-up.
class FirstPaint final : public QObject {
  public:
    explicit FirstPaint(int rows) : rows_(rows) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            QTimer::singleShot(0, [this] {
                std::printf("shown with %d phrases after %.1f ms in main\n", rows_,
                            phrasecount::bench::MillisSince(kStart));
                std::fflush(stdout);
                ::_exit(0);
            });
        }
        return false;
    }

  private:
    int rows_;
};

int WritePhrases(const char* path, long count) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (long n = 0; n < count; ++n)
        out << phrasecount::BenchPhrase(static_cast<std::size_t>(n)) << "\r\n";
    return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "--write" && argc == 4) return WritePhrases(argv[2], std::atol(argv[3]));

    Application->Initialize();
    if (const phrasecount::SearchHostSetting host = phrasecount::SearchHost(); !host) {
        phrasecount::toolkit::ShowErrorBox(host.error());
        return 1;
    }
    if (mode != "--list-widget") {
        Application->CreateForm(Form1);
        FirstPaint watch(Form1->ListBox1->Count());
        Form1->ListBox1->viewport()->installEventFilter(&watch);
        return Application->Run();
    }

    // The same window without its creation handler, the list box replaced by a QListWidget
    // filled the usual way.
    TForm1 form;
    auto* list = new QListWidget(&form);
    list->setGeometry(form.ListBox1->geometry());
    list->setUniformItemSizes(true);
    form.ListBox1->hide();
    const auto file = phrasecount::LoadPhraseFile(phrasecount::kPhraseFileName);
    const std::vector<std::string> none;
    list->setUpdatesEnabled(false);
    for (const std::string& phrase : file ? *file : none)
        list->addItem(phrasecount::toolkit::DecodeGbk(phrase));
    list->setUpdatesEnabled(true);
    FirstPaint watch(list->count());
    list->viewport()->installEventFilter(&watch);
    form.show();
    return QCoreApplication::exec();
}
