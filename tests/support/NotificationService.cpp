/*
 * Plays the desktop notification server on a D-Bus connection for tests. registerOn() must run
 * first: it exports the slots, claims the service name and stores the connection that later
 * signals use. Each Notify call is recorded and announced through notified(), which waitForCalls()
 * waits on. invokeAction() and close() send the signals a real server sends.
 */
#include "NotificationService.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace {
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
}  // namespace

bool NotificationService::registerOn(const QString& connectionName) {
    m_connection = connectionName;
    QDBusConnection bus(connectionName);
    // Both the object and the service name must register; a name already taken on the bus makes
    // this false.
    return bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots) &&
           bus.registerService(kInterface);
}

bool NotificationService::waitForCalls(int n, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (m_calls.size() < n && !deadline.hasExpired()) {
        QEventLoop loop;
        connect(this, &NotificationService::notified, &loop, &QEventLoop::quit);
        // The nested loop ends at the next notification or at the deadline, whichever comes first,
        // and the outer loop then checks the count again.
        QTimer::singleShot(deadline.remainingTime(), &loop, &QEventLoop::quit);
        loop.exec();
    }
    return m_calls.size() >= n;
}

uint NotificationService::Notify(const QString& app_name, uint replaces_id, const QString& app_icon,
                                 const QString& summary, const QString& body,
                                 const QStringList& actions, const QVariantMap& hints,
                                 int expire_timeout) {
    NotifyCall call{app_name, replaces_id,    app_icon,
                    summary,  body,           actions,
                    hints,    expire_timeout, replaces_id ? replaces_id : m_nextId++};
    m_calls << call;
    emit notified();
    return call.id;
}

QStringList NotificationService::GetCapabilities() {
    return {QStringLiteral("actions"), QStringLiteral("body")};
}

void NotificationService::CloseNotification(uint id) { close(id); }

void NotificationService::invokeAction(uint id, const QString& action) {
    QDBusMessage signal =
        QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("ActionInvoked"));
    signal << id << action;
    QDBusConnection(m_connection).send(signal);
}

void NotificationService::close(uint id) {
    QDBusMessage signal =
        QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("NotificationClosed"));
    // The same reason code goes out for every close, whether it comes from CloseNotification or
    // from a test.
    signal << id << uint(3);
    QDBusConnection(m_connection).send(signal);
}
