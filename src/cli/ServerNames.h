#pragma once

// The servers a command is given, each by its id or by its name, with the
// account each belongs to. An argument of digits only is an id, taken as it is
// without asking for anything; any other is looked for in the account's list
// (one request for all of them): a server with that id, else the one server
// of that name. A name that several servers share is refused with their ids;
// an argument found nowhere goes on as an id, for the provider to answer.
// With every account, each argument is looked for in every account's list
// (asked at once), and one found in several accounts is refused with them.

#include <vector>

#include <QStringList>

#include "api/Credentials.h"

namespace cli {

struct ServerTarget {
    QString id;
    RequestAccount account;
};

// Loads the account (or every account) and fills *targets, in the order given.
// Returns the worst exit code of what could not be resolved (said on the way);
// a target is left out only when its argument could not be resolved.
int ResolveServers(const QStringList& arguments, bool allAccounts,
                   std::vector<ServerTarget>* targets);

}  // namespace cli
