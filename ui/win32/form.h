#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "control.h"

namespace phrasecount::toolkit {

// A top-level window. Its controls are placed by hand and keep their place and size when
// the window is resized. Closing it never hides or destroys it: it asks the application
// to quit, which takes effect once every click handler that is still running has returned.
// It owns its controls (each made with the form as its parent) and its other components.
class TForm : public TWinControl {
  public:
    TForm();
    ~TForm() override;

    // Run once the window and all its controls exist; an exception from it is shown in the
    // error box and start-up goes on.
    std::function<void()> OnCreate;
    void DoCreate();

    // Places the window's frame at (left, top) and sizes its client area (at 96 pixels per
    // inch; scaled to the screen's density).
    void SetClientBounds(int left, int top, int width, int height);

    void SetCaption(std::string_view text);

    // Tab walks the controls in this order.
    void SetTabOrder(std::initializer_list<TWinControl*> controls);

    template <class Component>
    Component* Own(std::unique_ptr<Component> component) {
        Component* owned = component.get();
        components_.emplace_back(std::move(component));
        return owned;
    }

    // A control made with this form as its parent: the form destroys it.
    void AddControl(TWinControl& control);

    void ApplyDpi(UINT dpi) override;
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  private:
    TWinControl* ControlOf(HWND hwnd) const;
    void PressFocusedButton();

    std::vector<std::unique_ptr<TWinControl>> controls_;
    std::vector<std::shared_ptr<void>> components_;
    RECT client_{0, 0, 0, 0};  // left, top, width, height at 96 pixels per inch
    bool client_set_ = false;
};

}  // namespace phrasecount::toolkit
