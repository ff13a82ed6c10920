#pragma once

// What the window's refreshes tell of changed servers. One tracker compares
// each refresh with the one before; the refresh workers feed it off the
// user-interface thread, where finding the changes of a large account costs
// the window nothing. A refresh holds the tracker from comparing its answer
// until the cache has taken it, so the tracker sees the answers in the order
// the cache does.

#include <vector>

#include <QString>

#include "inventory/ServerChanges.h"

class RefreshChanges {
public:
    RefreshChanges();   // waits for the refresh before to let go of the tracker
    ~RefreshChanges();  // lets go of it
    RefreshChanges(const RefreshChanges&) = delete;
    RefreshChanges& operator=(const RefreshChanges&) = delete;

    // `account` is the rows' account's name with several accounts, empty with
    // one. When the first account's user changes, its next list is a first one.
    std::vector<ServerChange> observeList(const QString& account, const ServerTable& table);
    std::vector<ServerChange> observeOne(const QString& account, const ServerRow& row);
};

// From the next refresh on, what came before counts no more: its whole list
// only sets the baseline again. Never waits, so the user-interface thread may
// call it while a refresh holds the tracker.
void ForgetServerChanges();
