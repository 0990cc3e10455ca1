#include "form.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include "application.h"
#include "ui/shared/event_handler.h"

namespace phrasecount::toolkit {

TForm::TForm(QWidget* parent) : QWidget(parent) {}

void TForm::DoCreate() { RunEventHandler(OnCreate, *Application); }

void TForm::SetClientBounds(int left, int top, int width, int height) {
    resize(width, height);
    move(left, top);
}

void TForm::SetCaption(std::string_view text) {
    setWindowTitle(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TForm::SetTabOrder(std::initializer_list<QWidget*> controls) {
    const QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        if (previous != nullptr) QWidget::setTabOrder(const_cast<QWidget*>(previous), control);
        previous = control;
    }
}

void TForm::closeEvent(QCloseEvent* event) {
    // Qt's quit() would close every window first and come back here; exit() only ends
    // the outermost event loop, and a running click handler finishes before it does.
    event->ignore();
    QCoreApplication::exit(0);
}

}  // namespace phrasecount::toolkit
