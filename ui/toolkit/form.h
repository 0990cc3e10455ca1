#pragma once

#include <QWidget>
#include <functional>

namespace phrasecount::toolkit {

// A top-level window. Its controls are placed by hand and keep their place and size when
// the window is resized. Closing it never hides or destroys it: it asks the application
// to quit, which takes effect once every click handler that is still running has returned.
class TForm : public QWidget {
  public:
    explicit TForm(QWidget* parent = nullptr);

    // Run once the window and all its controls exist; an exception from it is shown in the
    // error box and start-up goes on.
    std::function<void()> OnCreate;
    void DoCreate();

    // Places the window's frame at (left, top) and sizes its client area.
    void SetClientBounds(int left, int top, int width, int height);

  protected:
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace phrasecount::toolkit
