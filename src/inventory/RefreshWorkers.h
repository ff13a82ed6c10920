#pragma once

// The two commands that fill the cache from the provider, each in a worker of
// its own: refresh-all replaces the whole cache, refresh-one one record.

#include <atomic>
#include <functional>
#include <memory>

#include <QString>

#include "base/Workers.h"
#include "inventory/ServerAnswer.h"

class ThreadGetAllServerInfo : public ApiWorker {
    Q_OBJECT
public:
    // Set (from the user-interface thread) to give the refresh up.
    std::shared_ptr<const std::atomic<bool>> cancel;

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
