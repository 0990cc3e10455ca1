#include "button.h"

#include "application.h"

namespace phrasecount::toolkit {

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    connect(this, &QPushButton::clicked, this, [this] {
        // Copied so that a handler may replace OnClick while it runs.
        const std::function<void()> handler = OnClick;
        if (!handler) return;
        try {
            handler();
        } catch (...) {
            Application->HandleException(std::current_exception());
        }
    });
}

}  // namespace phrasecount::toolkit
