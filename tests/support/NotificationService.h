#pragma once

// A desktop notification service (org.freedesktop.Notifications) on a test's
// private bus: it keeps every Notify call as it came and can send the signal
// of a user clicking a notification.

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

struct NotifyCall {
    QString appName;
    uint replacesId = 0;
    QString appIcon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int expireTimeout = 0;
    uint id = 0;  // the id the service answered
};

class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Registers on the connection of this name (PrivateBus::connect); false
    // when the name or the object could not be taken.
    bool registerOn(const QString& connectionName);

    const QList<NotifyCall>& calls() const { return m_calls; }
    // Waits (bounded, on events) until at least n calls have come.
    bool waitForCalls(int n, int timeoutMs = 10000);

    // As the desktop sends them: the user chose `action` of notification id;
    // the notification closed.
    void invokeAction(uint id, const QString& action);
    void close(uint id);

public slots:
    uint Notify(const QString& app_name, uint replaces_id, const QString& app_icon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expire_timeout);
    QStringList GetCapabilities();
    void CloseNotification(uint id);

signals:
    void notified();

private:
    QString m_connection;
    QList<NotifyCall> m_calls;
    uint m_nextId = 1;
};
