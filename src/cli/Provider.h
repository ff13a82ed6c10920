#pragma once

// What the commands share: the account, one server's record fresh from the
// provider, the rules each kind of server follows, and how a failed request is
// told and ends.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "api/Credentials.h"
#include "base/AccountsFile.h"
#include "inventory/KindRules.h"
#include "inventory/RecordFields.h"

namespace cli {

// Loads the account of the run (AccountChoice.h) from the settings (the
// keyring when the password is kept there) into ApiUser and ApiPassword.
// False, after saying why, when it is not set or not there.
bool LoadAccount();
// The same for an account of the file.
bool LoadAccount(const AccountEntry& account);
// The same into *loaded, for requests made under a RequestAccountScope.
bool LoadAccount(const AccountEntry& account, RequestAccount* loaded);

// After a request that did not succeed: the exit code its cause calls for.
int ExitOfFailedRequest();
// The failure line for a command that did not succeed: `what` and why.
QString FailureLine(const QString& what);

struct Server {
    QString id;
    int group = GroupNone;
    QString type;       // the server type code of the group, empty outside the four
    QByteArray record;  // compact JSON, "reftime" last
    RowFields fields;
};
// Asks the provider for the server's record ("status"). On failure says so
// (prefixed with the id) and returns the exit code; ExitDone on success.
int FetchServer(const QString& id, Server* server);

// Empty when the kind (a group 0-3, or none) takes the command, as the list's
// menu offers it, else why not.
QString RefusalFor(KindCommand command, int group);
// A refusal with the word that nothing was sent: "<reason>，没有发送".
QString NotSentText(const QString& refusal);

// "操作--[" + display name + "]成功" and its failure twin, as the window says them.
QString SucceededText(const QString& displayName);
QString FailedText(const QString& displayName);

}  // namespace cli

namespace cli {

// The operating systems the provider offers for a server, as the reinstall
// dialog lists them. On failure says so and returns the exit code.
int FetchOsEntries(const Server& server, QStringList* entries);

}  // namespace cli
