/*
 * Runs a private dbus-daemon as a child process and opens named connections of this process to it.
 * start must succeed before connect, because connect uses the address that start read from the
 * daemon. The destructor disconnects every name that connect registered, then stops the daemon.
 */
#include "PrivateBus.h"

#include <QDBusConnection>
#include <QDBusError>

PrivateBus::PrivateBus() = default;

PrivateBus::~PrivateBus() {
    for (const QString& name : m_connections) QDBusConnection::disconnectFromBus(name);
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        // terminate asks the daemon to stop; if it is still running after five seconds it is
        // killed, and the second wait reaps it.
        if (!m_daemon.waitForFinished(5000)) m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

bool PrivateBus::start() {
    m_daemon.setProgram(QStringLiteral("dbus-daemon"));
    m_daemon.setArguments({QStringLiteral("--config-file=" QUORVANE_SESSION_BUS_CONFIG),
                           QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_daemon.start();
    if (!m_daemon.waitForStarted(10000)) {
        m_why = QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString();
        return false;
    }
    // The daemon prints its address once it listens.
    while (!m_daemon.canReadLine()) {
        if (!m_daemon.waitForReadyRead(10000)) {
            m_why = QStringLiteral("dbus-daemon told no address");
            return false;
        }
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    return !m_address.isEmpty();
}

bool PrivateBus::connect(const QString& name) {
    const QDBusConnection bus = QDBusConnection::connectToBus(m_address, name);
    if (!bus.isConnected()) {
        m_why = bus.lastError().message();
        return false;
    }
    m_connections << name;
    return true;
}
