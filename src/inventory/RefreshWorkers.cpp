#include "inventory/RefreshWorkers.h"

#include <optional>

#include <QCoreApplication>
#include <QMutex>

#include "api/ApiUrls.h"
#include "api/CallApi.h"
#include "base/Boxes.h"
#include "base/Notices.h"
#include "base/UiThread.h"
#include "base/WorkInProgress.h"
#include "inventory/InventoryUi.h"
#include "inventory/RefreshChanges.h"
#include "inventory/ServerCache.h"
#include "inventory/ServerListView.h"

namespace {

void ClearCacheAndList() {
    ServerCache.clear();
    if (const InventoryUi* ui = CurrentInventoryUi()) ClearServerRows(ui->ServerList);
}

// The answer is read on the calling thread, off the user-interface thread,
// straight into rows while it arrives: the download and the reading overlap.
ApiOutcome ReadServerList(ServerListAnswer* answer, const std::atomic<bool>* cancel) {
    ReftimeClock clock;
    ServerListReader reader(clock);
    const ApiStream stream{
        [&reader](const char* data, size_t size) { return reader.feed(data, size); },
        [&] {
            *answer = reader.finish();
            return reader.failure();
        }};
    return CallApiStreaming(UrlGetAllServerInfo(), stream, cancel);
}

// One account's answer is merged into the cache's lines at a time, whichever
// refresh it belongs to, so no merge works from lines another is replacing.
QMutex g_merging;

void TellServersRefreshed(const std::vector<ServerChange>& changes) {
    if (const InventoryUi* ui = CurrentInventoryUi(); ui && ui->serversRefreshed)
        ui->serversRefreshed(changes);
}

}  // namespace

// What the workers of one refresh-all of several accounts share.
struct RefreshRound {
    QAtomicInt running;
    std::atomic<bool> cancelled{false};
    // One account's failure box at a time: each is read before the next opens.
    QMutex boxes;
    std::function<void()> onFinished;
    // What the accounts' answers changed, told once when the last has answered:
    // one refresh, one notification.
    QMutex changesLock;
    std::vector<ServerChange> changes;
};

QString AccountFailureText(const QString& accountName, const QString& text) {
    return QCoreApplication::translate("RefreshWorkers", "账号“%1”：%2").arg(accountName, text);
}

void ThreadGetAllServerInfo::run() {
    RunOnUiThread(ClearCacheAndList);

    ServerListAnswer answer;
    int records = 0;
    {
        const ApiOutcome outcome = ReadServerList(&answer, cancel.get());
        if (outcome == ApiOutcome::Cancelled) {
            // Given up by the user: no box, and the list stays as the start of the
            // refresh left it.
            RunOnUiThread([this] {
                RebuildServerList();
                endTrackedWorkHere();
            });
            PostNotice(tr("已取消刷新全部服务器信息"));
            return;
        }
    }
    if (!answer.succeeded) {
        // The box keeps its text; why the request failed is behind its details.
        const QString details = RequestFailureDetails();
        RunOnUiThread([&details] { ShowBox(tr("api反馈错误"), details); });
    } else {
        // The cache takes this answer whole in one step, so refreshes that overlap
        // leave each server once: the last answer wins.
        records = answer.table.count();
        RefreshChanges tracker;
        const std::vector<ServerChange> changes = tracker.observeList({}, answer.table);
        RunOnUiThread([&answer, &changes] {
            ServerCache.replaceAll(std::move(answer.table));
            TellServersRefreshed(changes);
        });
    }
    RunOnUiThread([this] {
        RebuildServerList();
        endTrackedWorkHere();
    });
    PostNotice(tr("全部服务器信息刷新完成"));
    // The answer's text and the download's buffers are gone by now.
    if (records >= kLargeServerTable) ReturnFreedMemory();
}

void ThreadGetAccountServers::run() {
    const RequestAccountScope scope(credentials);
    ServerListAnswer answer;
    const ApiOutcome outcome = ReadServerList(&answer, cancel.get());
    if (outcome == ApiOutcome::Cancelled) {
        round->cancelled = true;
    } else if (!answer.succeeded) {
        const QString details = RequestFailureDetails();
        const QString text =
            AccountFailureText(accountName, ThreadGetAllServerInfo::tr("api反馈错误"));
        const QMutexLocker turn(&round->boxes);
        RunOnUiThread([&] { ShowBox(text, details); });
    } else {
        const int records = answer.table.count();
        takeRows(std::move(answer.table));
        if (records >= kLargeServerTable) ReturnFreedMemory();
    }
    finishRound();
}

void ThreadGetAccountServers::takeRows(ServerTable rows) {
    const QMutexLocker merging(&g_merging);
    // Merged here from the cache's lines as they are now, off the
    // user-interface thread; taken there only if nothing changed them meanwhile.
    ServerTable base;
    quint64 generation = 0;
    int edits = 0;
    bool current = false;
    RunOnUiThread([&] {
        current = ServerAccountsVersion() == accountsVersion;
        base = ServerCache.table();
        generation = ServerCache.generation();
        edits = ServerCache.edits();
    });
    // The window's accounts changed while the list came: this number may now
    // be another account's, so the answer is dropped.
    if (!current) return;
    RefreshChanges tracker;
    std::vector<ServerChange> changes = tracker.observeList(accountName, rows);
    ServerTable merged = WithAccountRows(base, account, rows);
    merged.buildIndexes();
    base = ServerTable();
    RunOnUiThread([&] {
        if (ServerAccountsVersion() != accountsVersion) return;
        if (ServerCache.generation() == generation && ServerCache.edits() == edits)
            ServerCache.replaceAll(std::move(merged));
        else
            ServerCache.replaceAccount(account, rows);
        RebuildServerList();
    });
    ReleaseOffUiThread(std::move(merged));
    const QMutexLocker keep(&round->changesLock);
    round->changes.insert(round->changes.end(), std::make_move_iterator(changes.begin()),
                          std::make_move_iterator(changes.end()));
}

void ThreadGetAccountServers::finishRound() {
    const bool last = !round->running.deref();
    RunOnUiThread([&] {
        if (last) {
            RebuildServerList();
            const QMutexLocker keep(&round->changesLock);
            TellServersRefreshed(round->changes);
        }
        endTrackedWorkHere();
    });
    if (!last) return;
    // Once, when every account has answered (and its box, if any, was read).
    PostNotice(round->cancelled ? ThreadGetAllServerInfo::tr("已取消刷新全部服务器信息")
                                : ThreadGetAllServerInfo::tr("全部服务器信息刷新完成"));
    if (round->onFinished) RunOnUiThread(round->onFinished);
}

void ThreadGetOneServerInfo::run() {
    std::optional<RequestAccountScope> scope;
    if (account.request) scope.emplace(*account.request);
    int line = -1;
    QString key;
    RunOnUiThread([&] {
        line = ServerCache.lineOfId(idstr, account.number);
        if (line >= 0) key = ServerCache.key(line);
    });

    if (line >= 0) {
        ServerRecordAnswer answer;
        ReftimeClock clock;
        CallApiReading(UrlStatus(idstr), [&](const QByteArray& body) {
            answer = ReadServerRecordAnswer(body, clock);
            return answer.isObject;
        });
        endTrackedWork();
        if (!answer.succeeded) {
            PostNotice(tr("操作--[刷新]失败"));
        } else {
            const ServerRow row(answer.record, key.toUtf8(), answer.fields);
            bool applied = false;
            RefreshChanges tracker;
            RunOnUiThread([&] {
                // A refresh-all may have refilled the cache meanwhile: find the line
                // again by its key, and drop the answer when it is gone.
                const int at = line < ServerCache.count() && ServerCache.key(line) == key &&
                                       ServerCache.table().row(line).account() == account.number
                                   ? line
                                   : ServerCache.lineOfExactKey(key, account.number);
                if (at >= 0) {
                    ServerCache.replaceRow(at, row);
                    applied = true;
                }
            });
            if (applied) {
                const std::vector<ServerChange> changes = tracker.observeOne(account.name, row);
                RunOnUiThread([&changes] { TellServersRefreshed(changes); });
            }
            if (applied) PostNotice(tr("操作--[刷新]成功"));
        }
    }
    RunOnUiThread([this] {
        endTrackedWorkHere();  // when nothing was sent, nothing was reported before
        RebuildServerList();
    });
}

namespace {

void StartRefreshOfAccounts(std::function<void()> onFinished) {
    auto round = std::make_shared<RefreshRound>();
    round->onFinished = std::move(onFinished);
    const auto cancel = Work().refreshAllCancelFlag();
    // The list starts empty, as with one account; each account's rows come with its answer.
    ClearCacheAndList();
    QList<int> asked;
    for (int account = 0; account < ServerAccounts().size(); ++account) {
        if (AccountIsSet(account)) {
            asked.append(account);
            continue;
        }
        // Nothing to send for it; the others are asked all the same.
        ShowBox(AccountFailureText(AccountName(account),
                                   QCoreApplication::translate("TMain", "请设置账号信息")));
    }
    round->running.storeRelaxed(int(asked.size()));
    if (asked.isEmpty()) {
        PostNotice(ThreadGetAllServerInfo::tr("全部服务器信息刷新完成"));
        if (round->onFinished) round->onFinished();
        return;
    }
    for (const int account : asked) {
        auto* worker = new ThreadGetAccountServers;
        worker->account = account;
        worker->accountName = AccountName(account);
        worker->credentials = CredentialsOf(account);
        worker->accountsVersion = ServerAccountsVersion();
        worker->cancel = cancel;
        worker->round = round;
        worker->trackAs(Work().beginRefreshAll());
        worker->start();
    }
}

}  // namespace

void StartRefreshAll(std::function<void()> onFinished) {
    if (SeveralAccounts()) {
        StartRefreshOfAccounts(std::move(onFinished));
        return;
    }
    auto* worker = new ThreadGetAllServerInfo;
    if (onFinished)
        QObject::connect(worker, &QThread::finished, QCoreApplication::instance(),
                         std::move(onFinished), Qt::QueuedConnection);
    worker->cancel = Work().refreshAllCancelFlag();
    worker->trackAs(Work().beginRefreshAll());
    worker->start();
}

void StartRefreshOne(const QString& id, int account) {
    auto* worker = new ThreadGetOneServerInfo;
    worker->idstr = id;
    worker->account = AccountOfServerNow(account);
    worker->trackAs(
        Work().beginServerWork(ServerWorkKey(id, account), ThreadGetOneServerInfo::tr("刷新")));
    worker->start();
}
