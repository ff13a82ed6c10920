#pragma once

// Several accounts in one settings file. The first is the section "config",
// which every version reads; each further one has a section of its own,
// "account.<number>", with the first's keys and "name", the account's name as
// Base64 of its UTF-8 bytes. Readers that know only "config" ignore them. The
// first account's name is its user name unless "name" in "config" says another.

#include <QList>
#include <QString>

#include "base/SettingsFile.h"

struct AccountEntry {
    QString name;
    QString section;
    StoredAccount stored;
    bool isFirst() const { return section == FirstAccountSection; }
    bool operator==(const AccountEntry&) const = default;
};

// Every account of the file, from one read: the first when it is set (a user
// name, a password or a name), then the further ones by their numbers.
QList<AccountEntry> LoadAccounts(const QString& path);
QList<AccountEntry> ParseAccounts(const QByteArray& data);
// The account of that name; null when there is none.
const AccountEntry* FindAccount(const QList<AccountEntry>& accounts, const QString& name);
// The account kept in that section; null when there is none.
const AccountEntry* FindAccountSection(const QList<AccountEntry>& accounts, const QString& section);

// What is wrong with `name` for an account among `accounts` (the one in
// section `renaming` aside), in the program's language; empty when nothing.
// A name is not empty, holds no control character and no other account has it.
QString AccountNameProblem(const QList<AccountEntry>& accounts, const QString& name,
                           const QString& renaming = {});
// "没有名为“name”的账号" in the program's language.
QString NoSuchAccountText(const QString& name);

// The section a new account goes to: "config" while the first is not set,
// else the next free number.
QString NewAccountSection(const QList<AccountEntry>& accounts);

// Gives the account its new name, in one replace of the file.
bool RenameAccountInFile(const QString& path, const AccountEntry& account, const QString& name);
// Removes the account, in one replace of the file. The first account's place
// goes to the next one, whose section is removed: "config" always holds the
// account older versions use. The only account leaves "config" with empty
// credentials, as a file that was never set.
bool RemoveAccountFromFile(const QString& path, const QList<AccountEntry>& accounts,
                           const AccountEntry& account);
