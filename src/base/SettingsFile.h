#pragma once

// The account settings file: section "config", keys "usr" and "pwd", each the
// Base64 of the credential's UTF-8 bytes, "pwdstore" once the user has chosen to
// keep the password in the system keyring, "proxy" (as typed, without its
// password) once the user has named a proxy, and "proxypwd", the proxy's
// password in Base64, once it has one that is not kept in the keyring.
// Readers that know only "usr" and "pwd" ignore the others.

#include <optional>

#include <QString>

// Where the settings live, worked out afresh at every load and save: the file
// named on the command line; else "config.ini" beside the executable when it is
// there already or that folder takes files (a portable copy); else the per-user
// configuration folder.
QString SettingsPath();
void SetSettingsPathOverride(const QString& path);  // empty: back to the default

// The rule behind SettingsPath(), for a given program folder. An installed copy
// (running from the folder it was installed to, installedBinDir, or from a
// system program folder such as /usr/bin) never writes there, even as root, so
// its settings always go to the per-user folder.
QString ResolveSettingsPath(const QString& exeDir, const QString& installedBinDir,
                            const QString& userDir);

// The per-user configuration folder of the program (e.g. ~/.config/quorvane),
// also the home of other per-user files. Not created by asking.
QString UserConfigDir();
// Creates the folder readable by its owner only when it is missing; false when
// it cannot be made.
bool EnsureUserConfigDir();

// What the file holds; two equal values are the same account as far as the
// settings page can tell.
struct StoredAccount {
    QString name;  // what "name" holds: the account's own name, when not its user name
    QString user;
    QString password;                // what "pwd" holds; empty when it is in the keyring
    bool passwordInKeyring = false;  // "pwdstore=keyring"; the proxy's password goes with it
    QString proxy;                   // without a password; empty: the environment's proxy, if any
    QString proxyPassword;           // what "proxypwd" holds, or the password written into "proxy"
    bool operator==(const StoredAccount&) const = default;
};

// The section of the first account, the one every version reads: "config".
// Further accounts have sections of their own, with the same keys and a name
// (see AccountsFile.h).
extern const QString FirstAccountSection;

// One read of the file, so a save that lands meanwhile is seen whole or not at all.
StoredAccount LoadAccount(const QString& path, const QString& section = FirstAccountSection);
// The same, from the file's bytes.
StoredAccount ParseAccount(const QByteArray& data, const QString& section);
// Writes the user name and the password ("pwd" left empty when the password is
// kept in the keyring). The choice is written only when it is the keyring or
// the file already records one, so a file of an older version keeps its shape.
// False when the file cannot be written; it then keeps what it held. A missing
// per-user folder is created first.
// The proxy is written when given and either not empty or already in the file;
// a password in it is taken out and kept as proxyPassword is: in "proxypwd",
// or nowhere in the file when the password is kept in the keyring. *written,
// when given, receives what the file now holds. The name, when given, is
// written as "name" unless, in the first account, it is the user name and the
// file records none.
bool SaveAccount(const QString& path, const QString& user, const QString& password,
                 bool passwordInKeyring = false, const std::optional<QString>& proxy = {},
                 const QString& proxyPassword = {}, StoredAccount* written = nullptr,
                 const QString& section = FirstAccountSection,
                 const std::optional<QString>& name = {});
// What "name" holds for a name.
QString StoredNameValue(const QString& name);
