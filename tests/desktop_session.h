// What the tests' windows take from the desktop they run on.
#pragma once

#include <QByteArray>
#include <QtGlobal>

// A D-Bus session bus brings Qt's accessibility bridge and the desktop's
// platform theme into every window a test makes, and with them libdbus's
// threads, which the thread sanitizer cannot follow. The tests point the
// session bus at nothing, so that a window under test is the same on a desktop
// as on a machine without one; the processes they start inherit that.
inline void leaveTheDesktopSession() {
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray("unix:path=/nonexistent/vantrel-test-bus"));
    // Qt's accessibility bridge would reach its bus by this address directly.
    qunsetenv("AT_SPI_BUS_ADDRESS");
}
