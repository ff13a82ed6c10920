#pragma once

// Which account of the settings file a run goes with: --account, else the
// environment's QUORVANE_ACCOUNT, else the default that "account use" keeps
// in the per-user state file, else the first.

#include <optional>

#include <QList>
#include <QString>

#include "base/AccountsFile.h"

namespace cli {

// The value of --account, when it is given.
void SetAccountOption(const QString& name);

// The name asked for by --account, the environment or the default, and where
// it came from; both empty when none was asked for.
struct AccountAsked {
    QString name;
    QString from;  // "--account", "QUORVANE_ACCOUNT", or the command that set the default
};
AccountAsked AskedAccount();

// The account of the run among `accounts`. None, after saying why, when the
// name asked for is not there; the first when nothing was asked for (none
// when there is no account).
std::optional<AccountEntry> ChooseAccount(const QList<AccountEntry>& accounts, bool* failed);

}  // namespace cli
