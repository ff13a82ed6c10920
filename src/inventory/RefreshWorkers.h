#pragma once

// The two commands that fill the cache from the provider, each in a worker of
// its own: refresh-all replaces the whole cache, refresh-one one record.

#include <functional>
#include <memory>

#include <QDateTime>
#include <QString>

#include "api/ReadKinds.h"
#include "base/Workers.h"

class ThreadGetAllServerInfo : public ApiWorker {
    Q_OBJECT
protected:
    void run() override;
};

class ThreadGetOneServerInfo : public ApiWorker {
    Q_OBJECT
public:
    QString idstr;  // the server to refresh, as its row shows the id

protected:
    void run() override;
};

// Starts a refresh-all; onFinished (optional) runs on the user-interface thread
// once the worker has reported.
void StartRefreshAll(std::function<void()> onFinished = {});
void StartRefreshOne(const QString& id);

// "mm-dd hh:nn:ss", local time, two digits each.
QString FormatReftime(const QDateTime& when);
// The record with "reftime" (now) as its last member, as compact JSON text.
QString StampedRecordText(Json record, const QDateTime& when);
struct ServerRowFields;

// The cache lines of a refresh-all answer's records, stamped now, with the list
// row of each; elements that are not objects or lack "servertype" or "id" are left out.
struct StampedLines {
    QStringList lines;
    QList<std::shared_ptr<const ServerRowFields>> rows;
};
StampedLines CacheLinesOf(Json records);
