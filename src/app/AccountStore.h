#pragma once

// Where the account is kept between runs: the settings file, and the system
// keyring for the password when the user chose it. These are the start-up load
// and the save of the settings page, with the boxes they may need.

#include <QString>

#include "base/SettingsFile.h"

// The account for the start: the file's values, the password read from the
// keyring when the file says it is kept there. A keyring that cannot give it is
// reported in a box; the password is then empty (or the file's, if it holds one).
StoredAccount LoadAccountAtStart(const QString& path);

struct SaveResult {
    bool saved = false;              // the settings were written ("配置已经保存" may follow)
    bool passwordInKeyring = false;  // where the password is now recorded to be
};

// Saves the user name and the password, the password to the keyring when
// wantKeyring. A keyring that fails is reported, and the password goes to the
// file only when the user agrees; a file that cannot be written is reported as
// "Unable to write to <path>." and keeps what it held.
SaveResult SaveAccountFromPage(const QString& path, const QString& user, const QString& password,
                               bool wantKeyring, const QString& proxy = {});
