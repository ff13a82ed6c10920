#include "inventory/RefreshWorkers.h"

#include <QCoreApplication>

#include "api/ApiUrls.h"
#include "api/CallApi.h"
#include "api/Envelope.h"
#include "api/JsonParse.h"
#include "app/iMain.h"
#include "base/Boxes.h"
#include "base/Notices.h"
#include "base/UiThread.h"
#include "base/WorkInProgress.h"
#include "inventory/ServerCache.h"
#include "inventory/ServerListView.h"

QString FormatReftime(const QDateTime& when) {
    return when.toString(QStringLiteral("MM-dd HH:mm:ss"));
}

namespace {

void PutReftime(Json& record, const std::string& stamp) {
    // Erase first: an answer that already carries "reftime" must still end with ours.
    record.erase("reftime");
    record["reftime"] = stamp;
}

}  // namespace

QString StampedRecordText(Json record, const QDateTime& when) {
    PutReftime(record, FormatReftime(when).toStdString());
    return CompactJson(record);
}

StampedLines CacheLinesOf(Json records) {
    StampedLines out;
    if (!records.is_array()) return out;
    out.lines.reserve(qsizetype(records.size()));
    out.rows.reserve(qsizetype(records.size()));
    // Every record is stamped with the time it is stored; formatting the time
    // once per second instead of once per record matters at 10,000 servers.
    qint64 second = -1;
    std::string stamp;
    for (Json& record : records) {
        if (!record.is_object() || !record.contains("servertype") || !record.contains("id"))
            continue;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (now / 1000 != second) {
            second = now / 1000;
            stamp = FormatReftime(QDateTime::fromMSecsSinceEpoch(now)).toStdString();
        }
        PutReftime(record, stamp);
        const QString key =
            CacheKey(PlainValueOf(record, "servertype"), PlainValueOf(record, "id"));
        out.lines.append(key + QLatin1Char('=') + CompactJson(record));
        out.rows.append(std::make_shared<const ServerRowFields>(RowFieldsOf(record)));
    }
    return out;
}

void ThreadGetAllServerInfo::run() {
    RunOnUiThread([] {
        ServerCache.clear();
        if (Main) ClearServerRows(Main->ServerList);
    });

    Json envelope = CallApi(UrlGetAllServerInfo());
    if (!SucceededByJsonText(envelope) || !TryGetArray(envelope, "msg")) {
        RunOnUiThread([] { ShowBox(QStringLiteral("api反馈错误")); });
    } else {
        // Stamping and serialising happen here, off the user-interface thread; the
        // cache takes the finished lines in one step.
        const StampedLines stamped = CacheLinesOf(std::move(envelope["msg"]));
        RunOnUiThread([&stamped] { ServerCache.appendLines(stamped.lines, stamped.rows); });
    }
    RunOnUiThread([] { RebuildServerList(); });
    PostNotice(QStringLiteral("全部服务器信息刷新完成"));
}

void ThreadGetOneServerInfo::run() {
    int line = -1;
    QString key;
    RunOnUiThread([&] {
        for (int i = 0; i < ServerCache.count(); ++i) {
            // The id worked out with the row spares parsing every record.
            const ServerRowFields* row = ServerCache.rowFields(i);
            const QString id =
                row ? row->plainId : PlainValueOf(ParseJsonObject(ServerCache.value(i)), "id");
            if (id == idstr) {
                line = i;
                key = ServerCache.key(i);
                break;
            }
        }
    });

    if (line >= 0) {
        const Json envelope = CallApi(UrlStatus(idstr));
        endTrackedWork();
        const Json* record = TryGetObject(envelope, "msg");
        if (!SucceededByPlainValue(envelope) || !record) {
            PostNotice(QStringLiteral("操作--[刷新]失败"));
        } else {
            const QString text = StampedRecordText(*record, QDateTime::currentDateTime());
            bool applied = false;
            RunOnUiThread([&] {
                // A refresh-all may have refilled the cache meanwhile: find the line
                // again by its key, and drop the answer when it is gone.
                int at = line < ServerCache.count() && ServerCache.key(line) == key ? line : -1;
                for (int i = 0; at < 0 && i < ServerCache.count(); ++i)
                    if (ServerCache.key(i) == key) at = i;
                if (at >= 0) {
                    ServerCache.replaceValue(at, text);
                    applied = true;
                }
            });
            if (applied) PostNotice(QStringLiteral("操作--[刷新]成功"));
        }
    }
    endTrackedWork();
    RunOnUiThread([] { RebuildServerList(); });
}

void StartRefreshAll(std::function<void()> onFinished) {
    auto* worker = new ThreadGetAllServerInfo;
    if (onFinished)
        QObject::connect(worker, &QThread::finished, QCoreApplication::instance(),
                         std::move(onFinished), Qt::QueuedConnection);
    worker->trackAs(Work().beginRefreshAll());
    worker->start();
}

void StartRefreshOne(const QString& id) {
    auto* worker = new ThreadGetOneServerInfo;
    worker->idstr = id;
    worker->trackAs(Work().beginServerWork(id, QStringLiteral("刷新")));
    worker->start();
}
