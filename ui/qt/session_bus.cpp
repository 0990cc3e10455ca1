#include "session_bus.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include "platform/child_probe.h"

namespace phrasecount::toolkit {
namespace {

// In the probe's own process: one connection attempt as Qt makes it.
bool ConnectToSessionBus() {
    int argc = 1;
    char name[] = "phrasecount-bus-probe";
    char* argv[] = {name, nullptr};
    // Qt warns about a bus connection made before the application object exists.
    QCoreApplication probe(argc, argv);
    return QDBusConnection::sessionBus().isConnected();
}

}  // namespace

bool SessionBusAnswersWithin(std::chrono::milliseconds limit) {
    return AttemptFinishesWithin(limit, ConnectToSessionBus);
}

void DisownSessionBus() {
    // An address of no known transport: libdbus refuses it without trying anything else,
    // where an unset address would send it looking for a bus on its own.
    SetEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

}  // namespace phrasecount::toolkit
