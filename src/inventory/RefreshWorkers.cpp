#include "inventory/RefreshWorkers.h"

#include <QCoreApplication>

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

void TellServersRefreshed(const std::vector<ServerChange>& changes) {
    if (const InventoryUi* ui = CurrentInventoryUi(); ui && ui->serversRefreshed)
        ui->serversRefreshed(changes);
}

}  // namespace

void ThreadGetAllServerInfo::run() {
    RunOnUiThread([] {
        ServerCache.clear();
        if (const InventoryUi* ui = CurrentInventoryUi()) ClearServerRows(ui->ServerList);
    });

    // The answer is read here, off the user-interface thread, straight into rows
    // while it arrives: the download and the reading overlap.
    ServerListAnswer answer;
    ReftimeClock clock;
    int records = 0;
    {
        ServerListReader reader(clock);
        const ApiStream stream{
            [&reader](const char* data, size_t size) { return reader.feed(data, size); },
            [&] {
                answer = reader.finish();
                return reader.failure();
            }};
        const ApiOutcome outcome = CallApiStreaming(UrlGetAllServerInfo(), stream, cancel.get());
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
        const std::vector<ServerChange> changes = tracker.observeList(answer.table);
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

void ThreadGetOneServerInfo::run() {
    int line = -1;
    QString key;
    RunOnUiThread([&] {
        line = ServerCache.lineOfId(idstr);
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
                const int at = line < ServerCache.count() && ServerCache.key(line) == key
                                   ? line
                                   : ServerCache.lineOfExactKey(key);
                if (at >= 0) {
                    ServerCache.replaceRow(at, row);
                    applied = true;
                }
            });
            if (applied) {
                const std::vector<ServerChange> changes = tracker.observeOne(row);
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

void StartRefreshAll(std::function<void()> onFinished) {
    auto* worker = new ThreadGetAllServerInfo;
    if (onFinished)
        QObject::connect(worker, &QThread::finished, QCoreApplication::instance(),
                         std::move(onFinished), Qt::QueuedConnection);
    worker->cancel = Work().refreshAllCancelFlag();
    worker->trackAs(Work().beginRefreshAll());
    worker->start();
}

void StartRefreshOne(const QString& id) {
    auto* worker = new ThreadGetOneServerInfo;
    worker->idstr = id;
    worker->trackAs(Work().beginServerWork(id, ThreadGetOneServerInfo::tr("刷新")));
    worker->start();
}
