/*
 * Reads an account from the settings file and fills in any password the file says is kept in the
 * system keyring, installs it as the credentials requests use, and saves or removes accounts while
 * tidying the keyring. A save writes the keyring first, then the file, and only after the file is
 * written deletes the entries it made stale; a removal writes the file first, then deletes. Stale
 * entries are sets of keyring keys (the user name, and a proxy key when the proxy names a user),
 * minus every key another account of the file still uses, so accounts sharing a user keep their
 * entry.
 */
#include "api/AccountSettings.h"

#include <QSet>

#include "api/Credentials.h"
#include "base/AccountsFile.h"
#include "base/ProxyPassword.h"

namespace {

// The keyring entries a stored account points at.
QSet<QString> EntriesOf(const StoredAccount& account, bool withProxy) {
    QSet<QString> entries;
    // An account whose file does not point at the keyring owns no entries; an empty user name adds
    // none.
    if (!account.passwordInKeyring) return entries;
    if (!account.user.isEmpty()) entries.insert(account.user);
    // SaveAccountSettings passes whether a proxy was given, so a save that keeps the file's proxy
    // never counts its proxy entry stale.
    if (withProxy && ProxyNamesUser(account.proxy)) entries.insert(ProxyKeyringKey(account.proxy));
    return entries;
}

// The entries the file's other accounts use: never stale for this one.
QSet<QString> EntriesOfOthers(const QString& path, const QString& section) {
    QSet<QString> entries;
    // Sections are compared ignoring case, so the edited section is left out whatever its
    // spelling.
    for (const AccountEntry& other : LoadAccounts(path))
        if (other.section.compare(section, Qt::CaseInsensitive) != 0)
            entries.unite(EntriesOf(other.stored, true));
    return entries;
}

QString DeleteEntries(const QSet<QString>& entries) {
    QString error;
    for (const QString& entry : entries) {
        const KeyringAnswer removed = KeyringDeletePassword(entry);
        // Every entry is still tried after a failure; only the first failure's error is returned.
        if (removed.outcome == KeyringAnswer::Failed && error.isEmpty()) error = removed.error;
    }
    return error;
}

}  // namespace

QString AccountLoad::proxyInUse() const { return JoinProxyPassword(file.proxy, proxyPassword); }

AccountLoad CompleteFromKeyring(const StoredAccount& file, bool withAccountPassword) {
    AccountLoad account;
    account.file = file;
    account.password = file.password;
    account.proxyPassword = file.proxyPassword;
    // Without the keyring flag the keyring is never asked, and the file's passwords stand, even
    // empty ones.
    if (!file.passwordInKeyring) return account;
    if (withAccountPassword && !file.user.isEmpty() && file.password.isEmpty()) {
        const KeyringAnswer answer = KeyringReadPassword(file.user);
        if (answer.ok())
            account.password = answer.password;  // an empty one reads as not set, like "pwd="
        else
            account.passwordTrouble = answer;
        // A keyring that did not answer is not asked twice.
        if (answer.outcome == KeyringAnswer::Failed) return account;
    }
    // Reached also when the account lookup answered without failing (nothing stored, for example),
    // so the proxy is still looked up.
    if (ProxyNamesUser(file.proxy) && file.proxyPassword.isEmpty()) {
        const KeyringAnswer answer = KeyringReadPassword(ProxyKeyringKey(file.proxy));
        if (answer.ok())
            account.proxyPassword = answer.password;
        else if (answer.outcome == KeyringAnswer::Failed)
            account.proxyPasswordTrouble = answer;
    }
    return account;
}

AccountLoad ReadAccountSettings(const QString& path, const QString& section) {
    return CompleteFromKeyring(LoadAccount(path, section));
}

void PutAccountInUse(const AccountLoad& account) {
    ApiUser.set(account.user());
    ApiPassword.set(account.password);
    ApiProxy.set(account.proxyInUse());
}

AccountSaveResult SaveAccountSettings(const QString& path, const AccountEdit& edit,
                                      const std::optional<StoredAccount>& base,
                                      const std::function<bool(const QString&)>& useFile) {
    AccountSaveResult result;
    const StoredAccount current = LoadAccount(path, edit.section);
    result.passwordInKeyring = current.passwordInKeyring;
    // A base that no longer matches the file (another program saved since) has none of its entries
    // removed.
    const bool baseStillThere = base && *base == current;

    // The proxy as it will be kept: given, or the file's.
    QString proxy = current.proxy, proxyPassword = current.proxyPassword;
    if (edit.proxy) {
        const ProxyParts parts = SplitProxyPassword(edit.proxy->trimmed());
        proxy = parts.address;
        proxyPassword = parts.password.isEmpty() ? edit.proxyPassword : parts.password;
    }
    // No proxy means no proxy password is kept, which also rules out a proxy entry.
    if (proxy.isEmpty()) proxyPassword.clear();
    const bool proxyEntry = ProxyNamesUser(proxy) && !proxyPassword.isEmpty();

    bool inKeyring = edit.wantKeyring;
    QSet<QString> wrote;
    if (inKeyring) {
        // When this write fails the proxy write is not tried, and answer keeps the account's
        // failure.
        KeyringAnswer answer = KeyringWritePassword(edit.user, edit.password);
        if (answer.ok()) {
            wrote.insert(edit.user);
            // Only a proxy given in this edit is written; otherwise the file's proxy keeps the
            // entry it already has.
            if (proxyEntry && edit.proxy) {
                answer = KeyringWritePassword(ProxyKeyringKey(proxy), proxyPassword);
                if (answer.ok()) wrote.insert(ProxyKeyringKey(proxy));
            }
        }
        if (!answer.ok()) {
            result.keyringError = answer.error;
            if (!useFile(answer.error)) {
                result.outcome = AccountSaveResult::KeyringDeclined;
                return result;
            }
            // The passwords now go into the file, so whatever this save wrote to the keyring
            // becomes stale below.
            inKeyring = false;
        }
    }
    // A failed file write returns WriteFailed with the keyring left as it is, entries written
    // above included.
    if (!SaveAccount(path, edit.user, edit.password, inKeyring,
                     edit.proxy ? std::optional<QString>(proxy) : std::nullopt, proxyPassword,
                     &result.written, edit.section, edit.name))
        return result;
    result.outcome = AccountSaveResult::Saved;
    result.passwordInKeyring = inKeyring;

    // Entries this save made stale: the base's (only while the file still held
    // it), and what it wrote itself but did not use; never one the account now uses.
    QSet<QString> stale = baseStillThere ? EntriesOf(*base, edit.proxy.has_value()) : QSet<QString>();
    if (!inKeyring) stale.unite(wrote);
    if (inKeyring) {
        stale.remove(edit.user);
        if (proxyEntry) stale.remove(ProxyKeyringKey(proxy));
    }
    // The other accounts are read after the save, so the file as it now stands decides what is
    // still in use.
    if (!stale.isEmpty()) stale.subtract(EntriesOfOthers(path, edit.section));
    result.cleanupError = DeleteEntries(stale);
    return result;
}

AccountRemoveResult RemoveAccountSettings(const QString& path, const QString& name) {
    AccountRemoveResult result;
    const QList<AccountEntry> accounts = LoadAccounts(path);
    const AccountEntry* account = FindAccount(accounts, name);
    if (!account) {
        result.outcome = AccountRemoveResult::NoSuchAccount;
        return result;
    }
    const AccountEntry removed = *account;
    // A failed write leaves the outcome WriteFailed and deletes no entry.
    if (!RemoveAccountFromFile(path, accounts, removed)) return result;
    result.outcome = AccountRemoveResult::Removed;
    // The account leaves entirely, so its proxy entry counts too.
    QSet<QString> stale = EntriesOf(removed.stored, true);
    // Whatever takes the first account's place keeps its own section's entries.
    if (!stale.isEmpty()) stale.subtract(EntriesOfOthers(path, QString()));
    result.cleanupError = DeleteEntries(stale);
    return result;
}
