#pragma once

#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "form.h"

namespace phrasecount::toolkit {

// The application object: owns the message loop and the forms.
class TApplication final {
  public:
    TApplication() = default;
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Starts COM for the accessibility texts and the task-bar button.
    void Initialize();

    // Windows always has a desktop to show the window on.
    static bool HasDisplay() { return true; }

    // Builds the form with all its controls, then runs its creation handler. The first
    // form created is the main form.
    template <class Form>
    void CreateForm(Form*& form) {
        auto created = std::make_unique<Form>();
        form = created.get();
        TForm& base = *created;
        forms_.push_back(std::move(created));
        base.DoCreate();
    }

    // Shows the main form and dispatches messages until the application is asked to quit;
    // then destroys the forms. Returns the exit code.
    int Run();

    // Dispatches the messages that are waiting, then returns. A request to quit seen here
    // ends Run once the handler that called this has returned.
    void ProcessMessages();

    // The program file's name, as the task bar and the error box show it.
    std::string Title() const;

    TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

    // Shows what a handler let escape in the error box.
    void HandleException(std::exception_ptr error);

    // Destroys the forms; Run ends with this.
    void Finalize();

  private:
    // Dialog keys (Tab, Enter, Space) for the main form, then the window's own procedure.
    void Dispatch(MSG& message);

    std::vector<std::unique_ptr<TForm>> forms_;
    bool terminated_ = false;
    int exit_code_ = 0;
    bool com_ = false;
};

extern TApplication* const Application;

}  // namespace phrasecount::toolkit
