#pragma once

// Desktop notifications through the desktop's own notification service
// (org.freedesktop.Notifications on the session bus). Sending never waits for
// the service: the call goes out and its answer comes back as a signal.

#include <QObject>
#include <QSet>
#include <QString>

class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    // On the session bus.
    explicit DesktopNotifier(QObject* parent = nullptr);
    // On the bus of this connection name (QDBusConnection::connectToBus): a
    // private one, in tests.
    explicit DesktopNotifier(const QString& connectionName, QObject* parent = nullptr);

    // Shows a notification with the program's name and icon; clicking it (the
    // "default" action) is told by activated(). Returns at once.
    void notify(const QString& title, const QString& body);
    // Whether a call is still waiting for the service's answer.
    bool pending() const { return m_pending > 0; }

signals:
    // The service took it under this id.
    void shown(uint id);
    // The service could not be reached or refused it; `why` in plain words.
    void failed(const QString& why);
    // The user activated one of this notifier's notifications.
    void activated(uint id);

private slots:
    void onActionInvoked(uint id, const QString& action);
    void onClosed(uint id, uint reason);

private:
    QString m_connection;  // empty where there is no D-Bus
    QSet<uint> m_ours;     // the ids of this notifier's notifications still open
    int m_pending = 0;
};
