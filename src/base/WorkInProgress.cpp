/*
 * Keeps one process-wide registry of running work. Each begin hands out a new token, counted up
 * from 1, and records an entry; end removes the entry and emits the matching change signal.
 * Refresh-all entries only move a counter, which signals when it goes from 0 to 1 and back to 0.
 * Server entries are also listed per server, so the newest label can be found.
 */
#include "base/WorkInProgress.h"

WorkInProgress& Work() {
    static WorkInProgress work;
    return work;
}

int WorkInProgress::beginRefreshAll() {
    const int token = ++m_next;
    m_entries.insert(token, Entry{true, {}, {}});
    if (++m_refreshAll == 1) Q_EMIT refreshAllChanged(true);
    return token;
}

int WorkInProgress::beginServerWork(const QString& serverId, const QString& label) {
    const int token = ++m_next;
    m_entries.insert(token, Entry{false, serverId, label});
    m_servers[serverId].append(token);
    Q_EMIT serverWorkChanged(serverId);
    return token;
}

void WorkInProgress::cancelRefreshAll() {
    if (!refreshingAll()) return;
    m_cancelAll->store(true);
    // The old flag is set before the new one replaces it, so a refresh-all that starts after this
    // call is not cancelled by it.
    m_cancelAll = std::make_shared<std::atomic<bool>>(false);
}

void WorkInProgress::end(int token) {
    const auto it = m_entries.constFind(token);
    if (it == m_entries.constEnd()) return;
    const Entry entry = *it;
    m_entries.erase(it);
    if (entry.all) {
        if (--m_refreshAll == 0) Q_EMIT refreshAllChanged(false);
        return;
    }
    QList<int>& tokens = m_servers[entry.server];
    tokens.removeOne(token);
    if (tokens.isEmpty()) m_servers.remove(entry.server);
    Q_EMIT serverWorkChanged(entry.server);
}

QString WorkInProgress::serverWork(const QString& serverId) const {
    const auto it = m_servers.constFind(serverId);
    if (it == m_servers.constEnd() || it->isEmpty()) return {};
    return m_entries.value(it->last()).label;
}
