#pragma once

#include <exception>
#include <functional>

namespace phrasecount::toolkit {

// Runs a control's event handler (OnClick, OnCreate) the same way on either controls layer:
// a copy of it, so that the handler may replace itself while it runs, and whatever it
// throws goes to the application's exception handler (the error box) rather than out
// through the event loop.
template <class TheApplication>
void RunEventHandler(const std::function<void()>& handler, TheApplication& application) {
    if (!handler) return;
    const std::function<void()> copy = handler;
    try {
        copy();
    } catch (...) {
        application.HandleException(std::current_exception());
    }
}

}  // namespace phrasecount::toolkit
