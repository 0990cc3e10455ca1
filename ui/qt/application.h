#pragma once

#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "form.h"

class QApplication;

namespace phrasecount::toolkit {

// The application object: owns the toolkit's event loop and the forms.
class TApplication final {
  public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Starts the toolkit. The command line is not read, not even Qt's own options.
    void Initialize();

    // Whether the toolkit has a display to start on: a platform chosen in the environment
    // (QT_QPA_PLATFORM), or an X or Wayland display named there. Without one, starting the
    // toolkit would end the process before any message of ours is shown.
    static bool HasDisplay();

    // Builds the form with all its controls, then runs its creation handler. The first
    // form created is the main form.
    template <class Form>
    void CreateForm(Form*& form) {
        auto created = std::make_unique<Form>();
        form = created.get();
        TForm& base = *created;
        Adopt(std::move(created));
        base.DoCreate();
    }

    // Shows the main form and dispatches events until the application is asked to quit;
    // then destroys the forms and the toolkit. Returns the exit code.
    int Run();

    // Dispatches the events that are waiting, then returns. Nothing is done while idle.
    void ProcessMessages();

    // The program file's name, as the task bar and the error box show it.
    std::string Title() const;

    TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

    // Shows what a handler let escape in the error box.
    void HandleException(std::exception_ptr error);

    // Destroys the forms and the toolkit; Run ends with this.
    void Finalize();

  private:
    void Adopt(std::unique_ptr<TForm> form);

    std::unique_ptr<QApplication> qt_;
    std::vector<std::unique_ptr<TForm>> forms_;
};

extern TApplication* const Application;

}  // namespace phrasecount::toolkit
