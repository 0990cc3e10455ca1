#pragma once

#include <QWidget>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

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

    void SetCaption(std::string_view text);

    // Tab walks the controls in this order.
    void SetTabOrder(std::initializer_list<QWidget*> controls);

    // A part of the window that is not a control (the HTTP client): owned by the window
    // and destroyed with it.
    template <class Component>
    Component* Own(std::unique_ptr<Component> component) {
        Component* owned = component.get();
        components_.emplace_back(std::move(component));
        return owned;
    }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    std::vector<std::shared_ptr<void>> components_;
};

}  // namespace phrasecount::toolkit
