#pragma once

// Where the account is kept between runs: the settings file, and the system
// keyring for the passwords when the user chose it. These are the window's
// load and the save of the settings page, with the boxes they may need.

#include <optional>

#include <QString>

#include "api/AccountSettings.h"
#include "base/AccountsFile.h"

// The account as the file holds it, completed from the keyring where it says
// so. A keyring that cannot give a password is reported in a box; the password
// is then empty (or the file's, if it holds one).
AccountLoad LoadAccountForWindow(const StoredAccount& file);
AccountLoad LoadAccountAtStart(const QString& path);

// The file no longer holds what the page was filled from: whether the user
// wants the page's values written over it all the same (a Yes/No box).
bool AskOverwriteChangedSettings();

struct SaveResult {
    bool saved = false;              // the settings were written ("配置已经保存" may follow)
    bool passwordInKeyring = false;  // where the password is now recorded to be
    StoredAccount written;           // what the file holds after a save
};

// Saves the account, the passwords to the keyring when edit.wantKeyring. A
// keyring that fails is reported, and the passwords go to the file only when
// the user agrees; a file that cannot be written is reported as "Unable to
// write to <path>." and keeps what it held. `base`: what the page was filled
// from (see SaveAccountSettings).
SaveResult SaveAccountFromPage(const QString& path, const AccountEdit& edit,
                               const std::optional<StoredAccount>& base);

// The settings page holds edits not saved yet, and the user asked to show
// another account: whether to drop them (a Yes/No box).
bool AskDropPageEdits();

// Asks for an account's name, the field holding `current` to begin with. A
// name that cannot be used (see AccountNameProblem; `renaming` is the section
// of the account renamed) is said in a box; nothing then, as on Cancel.
std::optional<QString> AskAccountName(const QList<AccountEntry>& accounts, const QString& prompt,
                                      const QString& current = {}, const QString& renaming = {});

// Whether the account of that name is to be removed, with what it keeps (a Yes/No box).
bool AskRemoveAccount(const QString& name);

// Removes the account and its keyring entries (RemoveAccountSettings); says
// in a box what did not work. True once the file no longer holds it.
bool RemoveAccountFromPage(const QString& path, const QString& name);

// A new account in the file, named and otherwise empty, keeping its password
// where the first account keeps its own; says so in a box when the file cannot
// be written. The account's section, or nothing.
std::optional<QString> AddAccountToFile(const QString& path, const QList<AccountEntry>& accounts,
                                        const QString& name);

// The account's new name in the file; says so in a box when the file cannot be written.
bool RenameAccountFromPage(const QString& path, const AccountEntry& account, const QString& name);
