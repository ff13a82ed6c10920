#pragma once

// The account as both programs read and write it: the settings file, read
// once, and the system keyring for the passwords when the file says they are
// kept there. Without widgets: each program says in its own way what went
// wrong. User-interface thread only (the keyring's calls wait on it).

#include <functional>
#include <optional>

#include <QString>

#include "base/Keyring.h"
#include "base/SettingsFile.h"

struct AccountLoad {
    StoredAccount file;     // what the settings file holds: what a later save starts from
    QString password;       // the file's, else the keyring's
    QString proxyPassword;  // likewise
    // The keyring's answer when it was asked for a password and could not give
    // it (for the proxy's, only a failure: a proxy may have a user and no password).
    std::optional<KeyringAnswer> passwordTrouble;
    std::optional<KeyringAnswer> proxyPasswordTrouble;

    const QString& user() const { return file.user; }
    // The proxy as the transfer takes it, its password put back in.
    QString proxyInUse() const;
};

// The file as read, completed from the keyring where it says so. A password
// found in the file wins: whatever wrote it there (an older version keeps
// "pwdstore" but knows nothing of it) wrote it after the keyring copy.
AccountLoad CompleteFromKeyring(const StoredAccount& file, bool withAccountPassword = true);
// One read of the file, then the keyring.
AccountLoad ReadAccountSettings(const QString& path, const QString& section = FirstAccountSection);
// ApiUser, ApiPassword and ApiProxy, as every request takes them.
void PutAccountInUse(const AccountLoad& account);

// What a save is asked to keep.
struct AccountEdit {
    QString user;
    QString password;
    // As typed: a password in it is taken out, and wins over proxyPassword.
    // Not given: the file's proxy and its password stay as and where they are.
    std::optional<QString> proxy;
    QString proxyPassword;
    bool wantKeyring = false;
    QString section = FirstAccountSection;  // which account of the file (AccountsFile.h)
    std::optional<QString> name;            // the account's name, when it is to be written
};

struct AccountSaveResult {
    enum Outcome { Saved, KeyringDeclined, WriteFailed };
    Outcome outcome = WriteFailed;
    bool passwordInKeyring = false;  // where the file now says the passwords are
    StoredAccount written;           // what the file holds after a save
    QString keyringError;            // why the keyring took no password (when it was asked)
    QString cleanupError;            // why an entry the save made stale is still in the keyring
    bool saved() const { return outcome == Saved; }
};

// Saves the account, the passwords to the keyring first when wanted. A keyring
// that refuses is told to useFile, which says whether the passwords go to the
// file instead (else nothing is written).
// `base` is what the file held when the values were loaded for editing. Only
// the keyring entries of that base, and only while the file still holds it,
// are removed once this save no longer needs them (with the entries this save
// wrote and then did not use): an entry that another program or another
// settings file put there since is never touched, nor one another account of
// the file uses (accounts of one user name share its entry).
AccountSaveResult SaveAccountSettings(const QString& path, const AccountEdit& edit,
                                      const std::optional<StoredAccount>& base,
                                      const std::function<bool(const QString& error)>& useFile);

struct AccountRemoveResult {
    enum Outcome { Removed, NoSuchAccount, WriteFailed };
    Outcome outcome = WriteFailed;
    QString cleanupError;  // why an entry of the removed account is still in the keyring
};
// Removes the account of that name from the file (see RemoveAccountFromFile),
// then its keyring entries that no account left in the file uses.
AccountRemoveResult RemoveAccountSettings(const QString& path, const QString& name);
