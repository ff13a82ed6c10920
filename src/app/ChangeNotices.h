#pragma once

// How the window tells the user that servers changed: one desktop
// notification for a refresh, or the tray's balloon when the desktop has no
// notification service. Never through the program's notices, whose texts and
// order stay as they are.

#include <deque>
#include <functional>
#include <vector>

#include <QObject>
#include <QString>

#include "inventory/ServerChanges.h"

class DesktopNotifier;

class ChangeNotices : public QObject {
    Q_OBJECT
public:
    // balloon shows a title and a text in the tray's balloon.
    using Balloon = std::function<void(const QString& title, const QString& text)>;
    explicit ChangeNotices(Balloon balloon, QObject* parent = nullptr);

    // One notification for all of a refresh's changes (none for no change).
    void tell(const std::vector<ServerChange>& changes);

Q_SIGNALS:
    // The user opened one of the notifications.
    void opened();

private:
    Balloon m_balloon;
    // Made for the first notification: it asks the session bus, which may
    // take a while to answer or to be found missing.
    DesktopNotifier* m_notifier = nullptr;
    struct Sent {
        QString title;
        QString body;
    };
    std::deque<Sent> m_waiting;  // sent, the service's answer still to come
};
