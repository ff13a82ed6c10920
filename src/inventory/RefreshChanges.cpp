#include "inventory/RefreshChanges.h"

#include <atomic>
#include <mutex>

#include <QDateTime>

namespace {

std::mutex g_lock;
ServerChangeTracker g_tracker;
std::atomic<bool> g_forget{false};

}  // namespace

QString RefreshAccount() { return {}; }

RefreshChanges::RefreshChanges() {
    g_lock.lock();
    if (g_forget.exchange(false)) g_tracker.clear();
}

RefreshChanges::~RefreshChanges() { g_lock.unlock(); }

std::vector<ServerChange> RefreshChanges::observeList(const ServerTable& table) {
    return g_tracker.observeList(RefreshAccount(), table, QDateTime::currentDateTime());
}

std::vector<ServerChange> RefreshChanges::observeOne(const ServerRow& row) {
    return g_tracker.observeOne(RefreshAccount(), row, QDateTime::currentDateTime());
}

void ForgetServerChanges() { g_forget = true; }
