#pragma once

// What is running right now, so the window can show it: refreshes of the whole
// list, and commands or refreshes of single servers (by the id the list shows).
// User-interface thread only.

#include <atomic>
#include <memory>

#include <QHash>
#include <QObject>
#include <QString>

class WorkInProgress : public QObject {
    Q_OBJECT
public:
    // Each begin returns a token for its end; ending a token twice is harmless.
    int beginRefreshAll();
    int beginServerWork(const QString& serverId, const QString& label);
    void end(int token);

    bool refreshingAll() const { return m_refreshAll > 0; }
    // The flag a refresh-all starting now watches; cancelRefreshAll() sets it for
    // every refresh-all running, and later ones get a new one.
    std::shared_ptr<const std::atomic<bool>> refreshAllCancelFlag() const { return m_cancelAll; }
    void cancelRefreshAll();
    // The label of the newest work still running on the server; empty when none.
    QString serverWork(const QString& serverId) const;
    bool anyServerWork() const { return !m_servers.isEmpty(); }

Q_SIGNALS:
    void refreshAllChanged(bool running);
    void serverWorkChanged(const QString& serverId);

private:
    struct Entry {
        bool all = false;
        QString server;
        QString label;
    };
    int m_next = 0;
    std::shared_ptr<std::atomic<bool>> m_cancelAll = std::make_shared<std::atomic<bool>>(false);
    int m_refreshAll = 0;
    QHash<int, Entry> m_entries;
    QHash<QString, QList<int>> m_servers;  // tokens per server, oldest first
};

WorkInProgress& Work();
