#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QTest>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ui/Unit1.h"
#include "ui_test_support.h"
#include "window_test.h"

// The task-bar entry's progress as a dock sees it: the launcher-entry signals on a private
// session bus (the test runs under dbus-run-session), heard on a connection of its own.
namespace phrasecount {
namespace {

using testing_support::FakeFetcher;
using testing_support::PostClick;
using testing_support::ScriptedPause;

struct Update {
    double progress;
    bool visible;
};

bool operator==(const Update& a, const Update& b) {
    return a.visible == b.visible && (!a.visible || std::abs(a.progress - b.progress) < 1e-9);
}

void PrintTo(const Update& u, std::ostream* out) {
    *out << (u.visible ? "shows " + std::to_string(u.progress) : std::string("cleared"));
}

const Update kCleared{0.0, false};

class DockListener : public QObject {
    Q_OBJECT

  public:
    DockListener()
        : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("dock"))) {
        bus_.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                     QStringLiteral("Update"), this, SLOT(OnUpdate(QDBusMessage)));
    }
    ~DockListener() override { QDBusConnection::disconnectFromBus(QStringLiteral("dock")); }

    bool Connected() const { return bus_.isConnected(); }

    // Waits until the last update heard is the clearing one.
    bool WaitForClear() {
        return QTest::qWaitFor([this] { return !updates.empty() && !updates.back().visible; },
                               5000);
    }

    std::vector<Update> updates;
    std::vector<std::string> faults;  // anything a dock could not read

  public slots:
    void OnUpdate(const QDBusMessage& message) {
        const QList<QVariant> args = message.arguments();
        if (message.signature() != QStringLiteral("sa{sv}") || args.size() != 2) {
            faults.push_back("signature " + message.signature().toStdString());
            return;
        }
        if (args[0].toString() != QStringLiteral("application://phrasecount.desktop"))
            faults.push_back("app uri " + args[0].toString().toStdString());
        const QVariantMap properties = qdbus_cast<QVariantMap>(args[1]);
        const QVariant progress = properties.value(QStringLiteral("progress"));
        const QVariant visible = properties.value(QStringLiteral("progress-visible"));
        if (progress.metaType().id() != QMetaType::Double ||
            visible.metaType().id() != QMetaType::Bool) {
            faults.push_back("property types");
            return;
        }
        updates.push_back({progress.toDouble(), visible.toBool()});
    }

  private:
    QDBusConnection bus_;
};

class LauncherProgressTest : public testing_support::WindowTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected())
            << "no session bus: run this test under dbus-run-session";
        ASSERT_TRUE(dock.Connected());
        WindowTest::SetUp();
    }
    void TearDown() override {
        EXPECT_EQ(dock.faults, std::vector<std::string>{});
        WindowTest::TearDown();
    }
    void SetPhrases(int count) {
        for (int i = 0; i < count; ++i) form->ListBox1->Add("p" + std::to_string(i));
    }
    void Go() { QTest::mouseClick(form->Button1, Qt::LeftButton); }

    DockListener dock;
};

// While phrase k of n is fetched, the dock already shows (k-1)/n done.
TEST_F(LauncherProgressTest, BarRisesWithEachPhraseAndClearsAtTheEnd) {
    SetPhrases(4);
    std::vector<bool> shown_during_fetch;
    for (int k = 1; k <= 4; ++k) {
        fetch.at[k] = [this, k, &shown_during_fetch] {
            const Update expected{(k - 1) / 4.0, true};
            shown_during_fetch.push_back(QTest::qWaitFor(
                [&] { return !dock.updates.empty() && dock.updates.back() == expected; }, 5000));
        };
    }
    Go();
    ASSERT_TRUE(dock.WaitForClear());
    EXPECT_EQ(shown_during_fetch, std::vector<bool>(4, true));
    EXPECT_EQ(dock.updates, (std::vector<Update>{
                                {0.0, true}, {0.25, true}, {0.5, true}, {0.75, true}, kCleared}));
}

// However a run ends, the bar goes: STOP, and ten failed fetches. STOP pressed during the
// second fetch is taken at that phrase's event step, so the run ends after the third.
TEST_F(LauncherProgressTest, StopClearsTheBar) {
    SetPhrases(4);
    fetch.at[2] = [this] { PostClick(*form->Button2); };
    Go();
    ASSERT_TRUE(dock.WaitForClear());
    EXPECT_EQ(dock.updates,
              (std::vector<Update>{{0.0, true}, {0.25, true}, {0.5, true}, kCleared}));
}

class FailingFetcher final : public PageFetcher {
  public:
    FetchResult Get(const std::string&) override { return Fail(""); }
};

TEST_F(LauncherProgressTest, TheTenthFailureClearsTheBar) {
    FailingFetcher failing;
    form->SetFetcherForTesting(&failing);
    SetPhrases(20);
    Go();
    ASSERT_TRUE(dock.WaitForClear());
    ASSERT_EQ(dock.updates.size(), 11u);
    EXPECT_EQ(dock.updates[9], (Update{9 / 20.0, true}));
    EXPECT_EQ(dock.updates.back(), kCleared);
}

// Go pressed during a run: the inner run's end leaves the bar to the outer run, whose
// own end clears it, once.
TEST_F(LauncherProgressTest, OnlyTheOutermostRunClearsTheBar) {
    SetPhrases(3);
    fetch.at[1] = [this] { PostClick(*form->Button1); };
    Go();
    ASSERT_TRUE(dock.WaitForClear());
    const double third = 1 / 3.0;
    EXPECT_EQ(dock.updates, (std::vector<Update>{{0.0, true},
                                                 {0.0, true},
                                                 {third, true},
                                                 {2 * third, true},
                                                 {third, true},
                                                 {2 * third, true},
                                                 kCleared}));
}

// A run over an empty list shows nothing, so it has nothing to clear: the first signal
// the dock hears is the next run's.
TEST_F(LauncherProgressTest, AnEmptyListLeavesTheEntryAlone) {
    Go();
    SetPhrases(1);
    Go();
    ASSERT_TRUE(dock.WaitForClear());
    EXPECT_EQ(dock.updates, (std::vector<Update>{{0.0, true}, kCleared}));
}

}  // namespace
}  // namespace phrasecount

#include "launcher_progress_test.moc"
