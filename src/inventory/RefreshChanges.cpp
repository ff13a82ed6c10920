#include "inventory/RefreshChanges.h"

#include <atomic>
#include <mutex>

#include <QDateTime>

#include "api/Credentials.h"

namespace {

std::mutex g_lock;
ServerChangeTracker g_tracker;
std::atomic<bool> g_forget{false};
QString g_user;  // whose servers the tracker has seen

}  // namespace

RefreshChanges::RefreshChanges() {
    g_lock.lock();
    // Another account's servers are no change of the last one's: a new user
    // starts from a baseline of its own.
    const QString user = ApiUser.get();
    if (g_forget.exchange(false) || user != g_user) {
        g_tracker.clear();
        g_user = user;
    }
}

RefreshChanges::~RefreshChanges() { g_lock.unlock(); }

std::vector<ServerChange> RefreshChanges::observeList(const QString& account,
                                                      const ServerTable& table) {
    return g_tracker.observeList(account, table, QDateTime::currentDateTime());
}

std::vector<ServerChange> RefreshChanges::observeOne(const QString& account,
                                                     const ServerRow& row) {
    return g_tracker.observeOne(account, row, QDateTime::currentDateTime());
}

void ForgetServerChanges() { g_forget = true; }
