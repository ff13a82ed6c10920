#pragma once

// The two commands that fill the cache from the provider, each in a worker of
// its own: refresh-all replaces the whole cache, refresh-one one record. With
// several accounts in view, refresh-all asks every account at once, a worker
// each, and each answer replaces that account's lines only.

#include <atomic>
#include <functional>
#include <memory>

#include <QString>

#include "base/Workers.h"
#include "inventory/ServerAccounts.h"
#include "inventory/ServerAnswer.h"

struct RefreshRound;

class ThreadGetAllServerInfo : public ApiWorker {
    Q_OBJECT
public:
    // Set (from the user-interface thread) to give the refresh up.
    std::shared_ptr<const std::atomic<bool>> cancel;

protected:
    void run() override;
};

// One account's part of a refresh-all of several accounts.
class ThreadGetAccountServers : public ApiWorker {
    Q_OBJECT
public:
    int account = 0;
    QString accountName;
    RequestAccount credentials;
    quint64 accountsVersion = 0;  // the window's account list the number is of
    std::shared_ptr<const std::atomic<bool>> cancel;
    std::shared_ptr<RefreshRound> round;  // shared by the round's workers

protected:
    void run() override;

private:
    void takeRows(ServerTable rows);
    void finishRound();
};

class ThreadGetOneServerInfo : public ApiWorker {
    Q_OBJECT
public:
    QString idstr;  // the server to refresh, as its row shows the id
    AccountOfServer account;

protected:
    void run() override;
};

// Starts a refresh-all; onFinished (optional) runs on the user-interface thread
// once the worker has reported.
void StartRefreshAll(std::function<void()> onFinished = {});
void StartRefreshOne(const QString& id, int account = 0);

// The box of an account whose list did not come, with several accounts: the
// one-account text, named.
QString AccountFailureText(const QString& accountName, const QString& text);
