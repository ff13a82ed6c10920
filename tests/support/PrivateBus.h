#pragma once

// A D-Bus session bus of the test's own (dbus-daemon with
// tests/scripts/session-bus.conf), so that what a test registers or sends
// never reaches the desktop's bus. Ends with the object.

#include <QProcess>
#include <QString>

class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Starts the daemon and waits (bounded) for its address; false with why().
    bool start();
    const QString& why() const { return m_why; }
    // "unix:path=...,guid=...": for DBUS_SESSION_BUS_ADDRESS of a child process.
    const QString& address() const { return m_address; }
    // A connection of this process to the bus under `name` (QDBusConnection(name)).
    bool connect(const QString& name);

private:
    QProcess m_daemon;
    QString m_address;
    QString m_why;
    QStringList m_connections;
};
