#pragma once

// The server list of one account, or of several at once, read while it
// arrives as the window reads it.

#include <atomic>
#include <vector>

#include <QString>

#include "api/Credentials.h"
#include "inventory/ServerAnswer.h"

namespace cli {

struct ListFetch {
    QString account;  // the account's name
    RequestAccount credentials;
    ServerListAnswer answer;
    int exitCode = 0;  // ExitDone when the list came
    QString failure;   // else the line that says why
};

// One fetch for each account of the settings, with its credentials. An account
// that is not set is said so and left out, *worst raised to ExitUsage; false
// (after saying so) when there is no account at all.
bool LoadEveryAccount(std::vector<ListFetch>* fetches, int* worst);

// Asks for the list with the account in use; on failure fills exitCode and
// failure. Setting *cancel (from any thread) ends the request soon after.
void FetchServerList(ListFetch* fetch, const std::atomic<bool>* cancel = nullptr);
// Asks for every account's list at once, each on a thread of its own, and
// returns when all have ended; events of this thread are handled meanwhile.
void FetchServerLists(std::vector<ListFetch>* fetches, const std::atomic<bool>* cancel = nullptr);

}  // namespace cli
