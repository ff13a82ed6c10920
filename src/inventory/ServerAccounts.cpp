/*
 * Holds the window's list of server accounts and answers questions about it: names, credentials,
 * whether any account is usable, and how account numbers map across a change of the list. Each
 * SetServerAccounts call raises a version counter, so callers can tell whether numbers they saved
 * still belong to the same list.
 */
#include "inventory/ServerAccounts.h"

namespace {

QList<ServerAccount> g_accounts;
// Starts at 0 and only grows. Every SetServerAccounts call raises it, even one that sets an equal
// list.
quint64 g_version = 0;

}  // namespace

void SetServerAccounts(const QList<ServerAccount>& accounts) {
    g_accounts = accounts;
    ++g_version;
}

const QList<ServerAccount>& ServerAccounts() { return g_accounts; }

quint64 ServerAccountsVersion() { return g_version; }

bool SeveralAccounts() { return g_accounts.size() > 1; }

QString AccountName(int account) {
    return account >= 0 && account < g_accounts.size() ? g_accounts[account].name : QString();
}

// Numbers out of range, and any account flagged first, get the stored API settings. Only the other
// accounts use their own request.
RequestAccount CredentialsOf(int account) {
    if (account < 0 || account >= g_accounts.size() || g_accounts[account].first)
        // The first account as the settings page last saved it (or typed it,
        // before a save that failed): what every request took before there
        // were several.
        return {ApiUser.get(), ApiPassword.get(), ApiProxy.get()};
    return g_accounts[account].request;
}

bool AccountIsSet(int account) {
    const RequestAccount credentials = CredentialsOf(account);
    return !credentials.user.isEmpty() && !credentials.password.isEmpty();
}

bool AnyAccountSet() {
    // With one account or none, the list is not consulted at all, and the stored settings decide.
    if (!SeveralAccounts()) return !ApiUser.isEmpty() && !ApiPassword.isEmpty();
    for (int account = 0; account < g_accounts.size(); ++account)
        if (AccountIsSet(account)) return true;
    return false;
}

AccountOfServer AccountOfServerNow(int account) {
    AccountOfServer of;
    of.number = account;
    if (SeveralAccounts()) {
        of.name = AccountName(account);
        of.request = CredentialsOf(account);
    }
    return of;
}

// Other accounts append a 0x1f separator and their number, so id "42" of account 2 gives "42",
// 0x1f, "2".
QString ServerWorkKey(const QString& id, int account) {
    // The first account's servers are known by their ids alone, as they always were.
    return account == 0 ? id : id + QChar(0x1f) + QString::number(account);
}

// Maps each old account number to its new one, or to -1 when nothing matches. Names are matched
// first, and each new account is taken at most once. Old accounts still unmatched then take the
// first free new account with the same section. Example: old [A, B] and new [B, C], with C in A's
// section, gives [1, 0].
std::vector<int> AccountNumbersAfter(const QList<ServerAccount>& before,
                                     const QList<ServerAccount>& after) {
    std::vector<int> numbers(size_t(before.size()), -1);
    std::vector<bool> taken(size_t(after.size()), false);
    for (int b = 0; b < before.size(); ++b)
        for (int a = 0; a < after.size(); ++a)
            if (!taken[size_t(a)] && after[a].name == before[b].name) {
                numbers[size_t(b)] = a;
                taken[size_t(a)] = true;
                break;
            }
    for (int b = 0; b < before.size(); ++b) {
        if (numbers[size_t(b)] >= 0) continue;
        for (int a = 0; a < after.size(); ++a)
            if (!taken[size_t(a)] && after[a].section == before[b].section) {
                numbers[size_t(b)] = a;
                taken[size_t(a)] = true;
                break;
            }
    }
    return numbers;
}
