#include "button.h"

#include <QKeyEvent>

#include "application.h"
#include "ui/shared/event_handler.h"

namespace phrasecount::toolkit {

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    connect(this, &QPushButton::clicked, this, [this] { RunEventHandler(OnClick, *Application); });
}

void TButton::SetCaption(std::string_view text) {
    setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TButton::keyPressEvent(QKeyEvent* event) {
    // Qt presses a button on Enter only inside a dialog. A held key presses once, as with
    // Space: each repeat would otherwise start another run inside the running one.
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!event->isAutoRepeat()) click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

}  // namespace phrasecount::toolkit
