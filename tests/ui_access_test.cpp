#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <memory>
#include <set>
#include <vector>

#include "ui/Unit1.h"

// What a screen reader or UI automation finds in the window, read through Qt's
// accessibility interfaces, and pressing the buttons from the keyboard.
namespace {

struct Expected {
    QWidget* control;
    QString name;
    QAccessible::Role role;
};

std::vector<Expected> Controls(const TForm1& f) {
    return {{f.Button1, "Go", QAccessible::Button},
            {f.Memo2, "Result pane", QAccessible::EditableText},
            {f.Edit1, "Phrase box", QAccessible::EditableText},
            {f.ListBox1, "Phrase list", QAccessible::List},
            {f.Memo1, "Log pane", QAccessible::EditableText},
            {f.Button2, "STOP", QAccessible::Button}};
}

class AccessibilityTest : public testing::Test {
  protected:
    void SetUp() override {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>();
};

TEST_F(AccessibilityTest, EveryControlSaysWhatItIs) {
    std::set<QString> descriptions;
    for (const Expected& e : Controls(*form)) {
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(e.control);
        ASSERT_NE(control, nullptr) << e.name.toStdString();
        EXPECT_EQ(control->text(QAccessible::Name), e.name);
        EXPECT_EQ(control->role(), e.role) << e.name.toStdString();
        const QString description = control->text(QAccessible::Description);
        EXPECT_GE(description.size(), 10) << e.name.toStdString();
        descriptions.insert(description);
    }
    EXPECT_EQ(descriptions.size(), 6u) << "two controls share a description";
}

// A screen reader walks down from the window: each control is among its children, found
// by its name, and nothing else there carries one of those names.
TEST_F(AccessibilityTest, TheWindowLeadsToEachControlByName) {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->text(QAccessible::Name), "Form1");
    for (const Expected& e : Controls(*form)) {
        std::vector<QObject*> found;
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface* child = window->child(i);
            if (child != nullptr && child->text(QAccessible::Name) == e.name)
                found.push_back(child->object());
        }
        EXPECT_EQ(found, std::vector<QObject*>{e.control}) << e.name.toStdString();
    }
}

// Which keys press a focused button, and that the keys reach other controls as before.
struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool auto_repeat;
    int presses;
};

class ButtonKeyTest : public AccessibilityTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(ButtonKeyTest, FocusedButtonTakesTheKey) {
    const KeyCase& c = GetParam();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    for (phrasecount::toolkit::TButton* button : {form->Button1, form->Button2}) {
        int go = 0;
        int stop = 0;
        form->Button1->OnClick = [&go] { ++go; };
        form->Button2->OnClick = [&stop] { ++stop; };
        button->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), button);
        if (c.auto_repeat) {
            // What a held key sends after its first press.
            QKeyEvent repeat(QEvent::KeyPress, c.key, c.modifiers, QString(), true);
            QApplication::sendEvent(button, &repeat);
        } else {
            QTest::keyClick(button, c.key, c.modifiers);
        }
        EXPECT_EQ(button == form->Button1 ? go : stop, c.presses)
            << c.name << " on " << button->text().toStdString();
        EXPECT_EQ(button == form->Button1 ? stop : go, 0) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ButtonKeyTest,
    testing::Values(KeyCase{"Space", Qt::Key_Space, Qt::NoModifier, false, 1},
                    KeyCase{"Return", Qt::Key_Return, Qt::NoModifier, false, 1},
                    KeyCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, false, 1},
                    KeyCase{"HeldReturnRepeats", Qt::Key_Return, Qt::NoModifier, true, 0},
                    KeyCase{"HeldSpaceRepeats", Qt::Key_Space, Qt::NoModifier, true, 0},
                    KeyCase{"LetterG", Qt::Key_G, Qt::NoModifier, false, 0}),
    [](const testing::TestParamInfo<KeyCase>& key) { return key.param.name; });

// Enter still belongs to the control that has the focus: it presses no button from the
// phrase box, and in a pane it breaks the line.
TEST_F(AccessibilityTest, EnterElsewherePressesNoButton) {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    int presses = 0;
    form->Button1->OnClick = [&presses] { ++presses; };
    form->Button2->OnClick = [&presses] { ++presses; };
    for (QWidget* control : std::vector<QWidget*>{form->Edit1, form->ListBox1, form->Memo1}) {
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Return);
    }
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(form->Edit1->GetText(), "\xCD\xAC\xB3\xF0\xB5\xD0\xE2\xE9");
    EXPECT_EQ(form->Memo1->toPlainText(), "\nMemo1\n");
}

}  // namespace
