#include "inventory/ServerChanges.h"

#include <QCoreApplication>
#include <QStringList>

#include "base/StatusKinds.h"

namespace {

QString Utf8(QByteArrayView bytes) { return QString::fromUtf8(bytes.data(), bytes.size()); }

std::optional<bool> RunningOf(const ServerRow& row) {
    if (row.image() == StatusRunning) return true;
    if (row.image() == StatusStopped) return false;
    return std::nullopt;
}

// The type code is what the cache key holds before the id.
QString KindOf(const ServerRow& row) {
    const QByteArrayView key = row.key();
    const QByteArrayView id = row.plainId();
    if (key.size() >= id.size() && key.endsWith(id)) return Utf8(key.first(key.size() - id.size()));
    return ServerTypeOfGroup(row.group());
}

// The time with its offset from UTC spelled out, whatever zone it came in.
QDateTime WithOffset(const QDateTime& at) { return at.toOffsetFromUtc(at.offsetFromUtc()); }

ServerChange ChangeOf(const QString& account, const ServerRow& row, const QDateTime& at,
                      ServerChangeKind what, std::optional<bool> from, std::optional<bool> to) {
    ServerChange change;
    change.time = at;
    change.account = account;
    change.kind = KindOf(row);
    change.id = Utf8(row.plainId());
    change.name = Utf8(row.name());
    change.what = what;
    change.from = from;
    change.to = to;
    return change;
}

// A stop or a start, when both refreshes told a state and they differ.
void CompareStates(const QString& account, const ServerRow& before, const ServerRow& now,
                   const QDateTime& at, std::vector<ServerChange>& changes) {
    if (before.image() == now.image()) return;
    const std::optional<bool> from = RunningOf(before);
    const std::optional<bool> to = RunningOf(now);
    if (!from || !to) return;
    changes.push_back(ChangeOf(
        account, now, at, *to ? ServerChangeKind::Started : ServerChangeKind::Stopped, from, to));
}

}  // namespace

ServerState StateOfRow(const QString& account, const ServerRow& row) {
    return ServerState{account, KindOf(row), Utf8(row.plainId()), Utf8(row.name()), RunningOf(row)};
}

std::vector<ServerChange> ServerChangeTracker::observeList(const QString& account,
                                                           const ServerTable& table,
                                                           const QDateTime& at) {
    std::vector<ServerChange> changes;
    Baseline& baseline = m_baselines[account];
    if (!baseline.wholeList) {
        baseline.table = table;
        baseline.wholeList = true;
        return changes;
    }
    const QDateTime when = WithOffset(at);
    const ServerTable& old = baseline.table;
    // A list usually comes back in the order it came last time: walk both
    // while their keys line up, and look keys up only from where they part.
    const int common = qMin(old.count(), table.count());
    int line = 0;
    for (; line < common; ++line) {
        const ServerRow& before = old.row(line);
        const ServerRow& now = table.row(line);
        if (before.key() != now.key()) break;
        CompareStates(account, before, now, when, changes);
    }
    if (line < table.count() || line < old.count()) {
        std::vector<bool> matched(size_t(old.count()), false);
        std::fill(matched.begin(), matched.begin() + line, true);
        for (int next = line; next < table.count(); ++next) {
            const ServerRow& now = table.row(next);
            const int before = old.lineOfKeyBytes(now.key());
            if (before < 0) {
                // A key the list holds twice appears once.
                if (table.lineOfKeyBytes(now.key()) == next)
                    changes.push_back(ChangeOf(account, now, when, ServerChangeKind::Appeared,
                                               std::nullopt, RunningOf(now)));
                continue;
            }
            if (matched[size_t(before)]) continue;
            matched[size_t(before)] = true;
            CompareStates(account, old.row(before), now, when, changes);
        }
        for (int before = line; before < old.count(); ++before) {
            if (matched[size_t(before)]) continue;
            const ServerRow& gone = old.row(before);
            if (old.lineOfKeyBytes(gone.key()) != before) continue;  // a second copy of a key
            changes.push_back(ChangeOf(account, gone, when, ServerChangeKind::Gone, RunningOf(gone),
                                       std::nullopt));
        }
    }
    baseline.table = table;
    return changes;
}

std::vector<ServerChange> ServerChangeTracker::observeOne(const QString& account,
                                                          const ServerRow& row,
                                                          const QDateTime& at) {
    std::vector<ServerChange> changes;
    Baseline& baseline = m_baselines[account];
    const int line = baseline.table.lineOfKeyBytes(row.key());
    if (line < 0) {
        if (baseline.wholeList)
            changes.push_back(ChangeOf(account, row, WithOffset(at), ServerChangeKind::Appeared,
                                       std::nullopt, RunningOf(row)));
        baseline.table.append(row);
        return changes;
    }
    CompareStates(account, baseline.table.row(line), row, WithOffset(at), changes);
    // A key that differs only in letter case is the same server: the index,
    // which ignores case, still finds the line.
    baseline.table.replace(line, row);
    return changes;
}

bool ServerChangeTracker::hasBaseline(const QString& account) const {
    const auto it = m_baselines.constFind(account);
    return it != m_baselines.constEnd() && it->wholeList;
}

void ServerChangeTracker::forget(const QString& account) { m_baselines.remove(account); }

void ServerChangeTracker::clear() { m_baselines.clear(); }

namespace ChangeTexts {

QString Line(const ServerChange& change) {
    const char* named = "";
    const char* bare = "";
    switch (change.what) {
        case ServerChangeKind::Stopped:
            named = QT_TRANSLATE_NOOP("ServerChanges", "服务器 %1（%2）已停止运行");
            bare = QT_TRANSLATE_NOOP("ServerChanges", "服务器 %1 已停止运行");
            break;
        case ServerChangeKind::Started:
            named = QT_TRANSLATE_NOOP("ServerChanges", "服务器 %1（%2）已开始运行");
            bare = QT_TRANSLATE_NOOP("ServerChanges", "服务器 %1 已开始运行");
            break;
        case ServerChangeKind::Appeared:
            named = QT_TRANSLATE_NOOP("ServerChanges", "服务器 %1（%2）新出现在列表中");
            bare = QT_TRANSLATE_NOOP("ServerChanges", "服务器 %1 新出现在列表中");
            break;
        case ServerChangeKind::Gone:
            named = QT_TRANSLATE_NOOP("ServerChanges", "服务器 %1（%2）已不在列表中");
            bare = QT_TRANSLATE_NOOP("ServerChanges", "服务器 %1 已不在列表中");
            break;
    }
    // Without a name the id alone says which server it is.
    if (change.name.isEmpty())
        return QCoreApplication::translate("ServerChanges", bare).arg(change.id);
    return QCoreApplication::translate("ServerChanges", named).arg(change.name, change.id);
}

QString LineWithAccount(const ServerChange& change) {
    if (change.account.isEmpty()) return Line(change);
    return QCoreApplication::translate("ServerChanges", "%1：%2").arg(change.account, Line(change));
}

QString NotificationTitle() {
    return QCoreApplication::translate("ServerChanges", "服务器状态改变");
}

QString NotificationBody(const std::vector<ServerChange>& changes, int shown) {
    QStringList lines;
    const int count = int(changes.size());
    for (int i = 0; i < count && i < shown; ++i) {
        lines << LineWithAccount(changes[size_t(i)]);
    }
    if (count > shown)
        lines << QCoreApplication::translate("ServerChanges", "另有 %n 台服务器状态改变", nullptr,
                                             count - shown);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace ChangeTexts
