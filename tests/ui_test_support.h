#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lookup/count_fragment.h"
#include "lookup/elements.h"
#include "platform/scope_exit.h"
#include "tests/bytes_match.h"
#include "tests/engine_fakes.h"

namespace phrasecount::testing_support {

// A click as the window system delivers it: queued now, handled whenever events are next
// dispatched (during a run, only at its event step).
inline void PostClick(QWidget& widget) {
    const QPointF centre = QRectF(widget.rect()).center();
    const QPointF global = QPointF(widget.mapToGlobal(centre.toPoint()));
    QCoreApplication::postEvent(
        &widget, new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton,
                                 Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        &widget, new QMouseEvent(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton,
                                 Qt::NoButton, Qt::NoModifier));
}

// EXPECT_TRUE(TextsEqual(actual, expected)) for texts read off the widgets (megabytes, at
// times): on a mismatch, the UTF-16 unit where they part, both lengths and the text around
// it, escaped as UTF-8 bytes.
inline testing::AssertionResult TextsEqual(const QString& actual, const QString& expected) {
    if (actual == expected) return testing::AssertionSuccess();
    constexpr qsizetype kAround = 16;
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    const qsizetype from = at > kAround ? at - kAround : 0;
    const auto around = [from](const QString& text) {
        return EscapedBytes(text.mid(from, 2 * kAround).toStdString());
    };
    return testing::AssertionFailure()
           << "the texts differ at UTF-16 unit " << at << " (actual " << actual.size()
           << " units, expected " << expected.size() << ")\n"
           << "  actual   from unit " << from << ": \"" << around(actual) << "\"\n"
           << "  expected from unit " << from << ": \"" << around(expected) << "\"";
}

// Shows a pane on its own at the result pane's size, active as if the user had picked it.
inline bool ShowActive(QWidget& pane) {
    pane.resize(489, 274);
    pane.show();
    pane.activateWindow();
    return QTest::qWaitForWindowActive(&pane);
}

// Drags a pane's scroll bar to its end until the pane takes no more of its text.
inline void ScrollToTheEnd(QPlainTextEdit& pane) {
    for (int before = -1; before != pane.document()->characterCount();) {
        before = pane.document()->characterCount();
        pane.verticalScrollBar()->setValue(pane.verticalScrollBar()->maximum());
        QApplication::processEvents();
    }
}

// What the error box showed, read off the real box, which is then closed with its OK
// button.
struct ErrorBoxSeen {
    bool shown = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool window_visible_before = false;
};

class ErrorBoxWatcher {
  public:
    explicit ErrorBoxWatcher(QWidget* window = nullptr) : window_(window) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Check(); });
        timer_.start();
    }
    std::vector<ErrorBoxSeen> seen;

  private:
    void Check() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        ErrorBoxSeen s;
        s.shown = true;
        s.caption = box->windowTitle();
        s.text = box->text();
        s.icon = box->icon();
        s.buttons = static_cast<int>(box->buttons().size());
        s.window_visible_before = window_ != nullptr && window_->isVisible();
        seen.push_back(s);
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
            ok->click();
        } else {
            box->reject();
        }
    }
    QPointer<QWidget> window_;
    QTimer timer_;
};

// Runs the test body in another working directory and comes back.
class WorkingDirectory {
  public:
    explicit WorkingDirectory(const std::filesystem::path& dir) {
        std::filesystem::current_path(dir);
    }

  private:
    // Taken before the constructor's body moves away.
    ScopeExit<std::function<void()>> back_{
        [saved = std::filesystem::current_path()] { std::filesystem::current_path(saved); }};
};

}  // namespace phrasecount::testing_support
