#pragma once

// The accounts whose servers the window shows, in the settings file's order.
// With one account (or none) the window is the one-account window it always
// was: requests go with ApiUser, ApiPassword and ApiProxy as the settings page
// last set them, and nothing says whose a server is. With several, each row
// says its account (ServerRow::account() is its number here) and every
// request for a server goes with that account. User-interface thread only.

#include <optional>
#include <vector>

#include <QList>
#include <QString>

#include "api/Credentials.h"

struct ServerAccount {
    QString name;
    QString section;         // where the settings file keeps it
    bool first = false;      // the file's first account: ApiUser, ApiPassword and ApiProxy
    RequestAccount request;  // the others' credentials, as loaded
};

void SetServerAccounts(const QList<ServerAccount>& accounts);
const QList<ServerAccount>& ServerAccounts();
// Counts the changes of the list: a number taken before a wait tells whether
// the account numbers still mean the same accounts.
quint64 ServerAccountsVersion();
bool SeveralAccounts();
// The account's name; empty for a number that names none.
QString AccountName(int account);
// The credentials of the account, as they are now.
RequestAccount CredentialsOf(int account);
// Whether the account has both a user name and a password.
bool AccountIsSet(int account);
// Whether a refresh-all has an account to ask.
bool AnyAccountSet();

// The account a command for one server goes with, taken when the command
// starts: the window's list may change while it runs.
struct AccountOfServer {
    int number = 0;
    QString name;                           // empty with one account
    std::optional<RequestAccount> request;  // none with one account: ApiUser and the rest
};
AccountOfServer AccountOfServerNow(int account);

// What Work() knows a server's running command by: the id, and with several
// accounts the account too, so that the same id in two accounts is two servers.
QString ServerWorkKey(const QString& id, int account);

// Where each account of `before` is in `after` (-1: gone), by name, else (a
// renamed account) by the section it is kept in.
std::vector<int> AccountNumbersAfter(const QList<ServerAccount>& before,
                                     const QList<ServerAccount>& after);
