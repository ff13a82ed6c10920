/*
 * Sends desktop notifications asynchronously through the freedesktop Notifications interface on a
 * D-Bus connection. notify posts a Notify call and reports the returned id through shown, or the
 * error through failed. Ids the service returned are kept in m_ours, so that ActionInvoked signals
 * meant for other programs are ignored, and NotificationClosed removes them again. Without D-Bus
 * support, notify always reports failure, and the signal is queued so that it arrives after notify
 * returns, as a bus reply would.
 */
#include "base/DesktopNotifier.h"

#include <QCoreApplication>
#include <QVariantMap>

#ifdef QUORVANE_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// Notifications the service never told closed are forgotten past this many,
// so a long run keeps a bounded set.
constexpr int kMostRemembered = 256;

}  // namespace

#ifdef QUORVANE_HAVE_DBUS

DesktopNotifier::DesktopNotifier(QObject* parent)
    : DesktopNotifier(QDBusConnection::sessionBus().name(), parent) {}

DesktopNotifier::DesktopNotifier(const QString& connectionName, QObject* parent)
    : QObject(parent), m_connection(connectionName) {
    QDBusConnection bus(m_connection);
    // On a dead connection nothing is subscribed; notify then reports failure instead.
    if (!bus.isConnected()) return;
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(onActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(onClosed(uint, uint)));
}

void DesktopNotifier::notify(const QString& title, const QString& body) {
    QDBusConnection bus(m_connection);
    if (!bus.isConnected()) {
        const QString why = bus.lastError().message();
        // Queued so that failed arrives later from the event loop, like a bus reply, and never
        // during notify itself.
        QMetaObject::invokeMethod(
            this,
            [this, why] {
                emit failed(why.isEmpty()
                                ? QCoreApplication::translate("DesktopNotifier", "没有桌面会话总线")
                                : why);
            },
            Qt::QueuedConnection);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    const QString app = QStringLiteral("quorvane");
    // The desktop entry ties the notification to the program's own settings.
    const QVariantMap hints{{QStringLiteral("desktop-entry"), app}};
    // In the order Notify takes: application name, replaces-id 0 for a new notification, icon,
    // summary, body, actions as key and label pairs, hints, and timeout -1 for the server's
    // default.
    call << app << uint(0) << app << title << body
         << QStringList{QStringLiteral("default"),
                        QCoreApplication::translate("DesktopNotifier", "打开")}
         << hints << qint32(-1);
    // Counts calls still waiting for a reply; the reply handler counts it back down.
    ++m_pending;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        --m_pending;
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError()) {
            emit failed(reply.error().message());
            return;
        }
        // Example: once 256 ids are held, all of them are dropped before the 257th is added, so
        // clicks on older notifications no longer emit activated.
        if (m_ours.size() >= kMostRemembered) m_ours.clear();
        m_ours.insert(reply.value());
        emit shown(reply.value());
    });
}

#else

DesktopNotifier::DesktopNotifier(QObject* parent) : QObject(parent) {}
DesktopNotifier::DesktopNotifier(const QString&, QObject* parent) : QObject(parent) {}

void DesktopNotifier::notify(const QString&, const QString&) {
    QMetaObject::invokeMethod(
        this,
        [this] { emit failed(QCoreApplication::translate("DesktopNotifier", "没有桌面会话总线")); },
        Qt::QueuedConnection);
}

#endif

void DesktopNotifier::onActionInvoked(uint id, const QString& action) {
    // The service tells every program's actions to every listener.
    if (action == QLatin1String("default") && m_ours.contains(id)) emit activated(id);
}

// The reason for closing does not matter; the id is simply forgotten.
void DesktopNotifier::onClosed(uint id, uint) { m_ours.remove(id); }
