#pragma once

// The account settings file: section "config", keys "usr" and "pwd", each the
// Base64 of the credential's UTF-8 bytes.

#include <QString>

// Where the settings live: "config.ini" beside the executable unless the
// command line named another file. Worked out afresh at every load and save.
QString SettingsPath();
void SetSettingsPathOverride(const QString& path);  // empty: back to the default

struct StoredAccount {
    QString user;
    QString password;
};

StoredAccount LoadAccount(const QString& path);
// False when the file cannot be written; it then keeps what it held.
bool SaveAccount(const QString& path, const QString& user, const QString& password);
