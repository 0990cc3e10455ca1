#include "lookup/search_host.h"
#include "ui/Unit1.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/error_box.h"

using phrasecount::toolkit::Application;

int main() {
    Application->Initialize();
    // A host that would change the request is refused before any window exists.
    if (const phrasecount::SearchHostSetting host = phrasecount::SearchHost(); !host.ok()) {
        phrasecount::toolkit::ShowErrorBox(host.error);
        Application->Finalize();
        return 1;
    }
    Application->CreateForm(Form1);
    return Application->Run();
}
