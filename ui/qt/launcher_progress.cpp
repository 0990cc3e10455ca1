#include "launcher_progress.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>
#include <algorithm>

namespace phrasecount {

LauncherProgress::LauncherProgress(QString desktop_id)
    : app_uri_(QStringLiteral("application://") + desktop_id) {}

void LauncherProgress::Show(double fraction) {
    // Docks draw whatever they get; keep them to a bar that can be drawn.
    Send(true, fraction >= 0.0 ? std::min(fraction, 1.0) : 0.0);
}

void LauncherProgress::Clear() { Send(false, 0.0); }

void LauncherProgress::Send(bool visible, double fraction) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage update = QDBusMessage::createSignal(
        QStringLiteral("/com/canonical/unity/launcherentry/phrasecount"),
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    QVariantMap properties;
    properties.insert(QStringLiteral("progress"), fraction);
    properties.insert(QStringLiteral("progress-visible"), visible);
    update << app_uri_ << properties;
    bus.send(update);
}

}  // namespace phrasecount
