/*
 * Reads and rewrites the accounts kept in an INI settings file: the first account in "config",
 * further ones in numbered "account." sections. Parsing builds an ordered list of AccountEntry
 * values, and the lookup, naming and section helpers all work on that list. Renaming and removing
 * write back through the INI helpers, each as one change to the file. Removing the first account
 * moves the next account's keys into "config" and deletes that account's own section.
 */
#include "base/AccountsFile.h"

#include <algorithm>

#include <QCoreApplication>

#include "base/IniFile.h"

namespace {

const QString kPrefix = QStringLiteral("account.");

// The number of a further account's section; 0 for any other section.
int NumberOf(const QString& section) {
    // The prefix is matched case-insensitively. "account.1", "account.0" and "account.x" all give
    // 0, so only numbers from 2 up count as further accounts.
    if (!section.startsWith(kPrefix, Qt::CaseInsensitive)) return 0;
    bool ok = false;
    const int n = section.mid(kPrefix.size()).toInt(&ok);
    return ok && n > 1 ? n : 0;
}

bool HasControl(const QString& text) {
    // True when any character is in Unicode category Cc, such as a tab or a newline.
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

}  // namespace

QList<AccountEntry> ParseAccounts(const QByteArray& data) {
    QList<AccountEntry> accounts;
    const StoredAccount first = ParseAccount(data, FirstAccountSection);
    // The first account is listed only when one of its user, password or name is set; without a
    // stored name it is shown under its user name.
    if (!first.user.isEmpty() || !first.password.isEmpty() || !first.name.isEmpty())
        accounts.append(
            {first.name.isEmpty() ? first.user : first.name, FirstAccountSection, first});
    // When two sections carry the same number, such as "account.2" and "ACCOUNT.2", only the first
    // one met is kept.
    QList<QPair<int, QString>> further;
    for (const QString& section : IniSectionNames(data))
        if (const int n = NumberOf(section))
            if (std::none_of(further.cbegin(), further.cend(),
                             [n](const auto& f) { return f.first == n; }))
                further.append({n, section});
    // Sorting the pairs orders the accounts by number, so "account.10" comes after "account.9".
    std::sort(further.begin(), further.end());
    for (const auto& [n, section] : further) {
        const StoredAccount stored = ParseAccount(data, section);
        // A further account's name is only its stored name and may be empty.
        accounts.append({stored.name, section, stored});
    }
    return accounts;
}

QList<AccountEntry> LoadAccounts(const QString& path) { return ParseAccounts(IniReadFile(path)); }

const AccountEntry* FindAccount(const QList<AccountEntry>& accounts, const QString& name) {
    // Exact, case-sensitive match; the first hit wins.
    for (const AccountEntry& account : accounts)
        if (account.name == name) return &account;
    return nullptr;
}

const AccountEntry* FindAccountSection(const QList<AccountEntry>& accounts,
                                       const QString& section) {
    // Sections compare case-insensitively, as in NumberOf.
    for (const AccountEntry& account : accounts)
        if (account.section.compare(section, Qt::CaseInsensitive) == 0) return &account;
    return nullptr;
}

QString AccountNameProblem(const QList<AccountEntry>& accounts, const QString& name,
                           const QString& renaming) {
    if (name.isEmpty()) return QCoreApplication::translate("Accounts", "账号名称不能为空");
    if (HasControl(name))
        return QCoreApplication::translate("Accounts", "账号名称不能含有控制字符");
    for (const AccountEntry& account : accounts)
        if (account.name == name && account.section.compare(renaming, Qt::CaseInsensitive) != 0)
            return QCoreApplication::translate("Accounts", "已经有名为“%1”的账号").arg(name);
    return {};
}

QString NoSuchAccountText(const QString& name) {
    return QCoreApplication::translate("Accounts", "没有名为“%1”的账号").arg(name);
}

QString NewAccountSection(const QList<AccountEntry>& accounts) {
    if (std::none_of(accounts.cbegin(), accounts.cend(),
                     [](const AccountEntry& a) { return a.isFirst(); }))
        return FirstAccountSection;
    // Starting at 1 makes the first further account "account.2". With "account.2" and "account.5"
    // the result is "account.6", so gaps are never reused.
    int last = 1;
    for (const AccountEntry& account : accounts) last = std::max(last, NumberOf(account.section));
    return kPrefix + QString::number(last + 1);
}

bool RenameAccountInFile(const QString& path, const AccountEntry& account, const QString& name) {
    // The first account named as its user is named by default, as in older files.
    const bool byDefault = account.isFirst() && name == account.stored.user;
    // Renaming to the user name when no name is stored changes nothing, and counts as success.
    if (byDefault && account.stored.name.isEmpty()) return true;
    return IniWriteValues(
        path, account.section,
        {{QStringLiteral("name"), byDefault ? QString() : StoredNameValue(name)}});
}

bool RemoveAccountFromFile(const QString& path, const QList<AccountEntry>& accounts,
                           const AccountEntry& account) {
    if (!account.isFirst()) return IniApply(path, {IniChange{account.section, {}, true}});
    const QByteArray data = IniReadFile(path);
    const IniValues first = IniParseSection(data, FirstAccountSection);
    // Since the list is sorted by number, this is the lowest-numbered further account, or the end
    // of the list when there is none.
    const auto next = std::find_if(accounts.cbegin(), accounts.cend(),
                                   [](const AccountEntry& a) { return !a.isFirst(); });
    // Every key an account has, so nothing of the one removed stays behind.
    static const QStringList kKeys = {QStringLiteral("usr"),      QStringLiteral("pwd"),
                                      QStringLiteral("pwdstore"), QStringLiteral("proxy"),
                                      QStringLiteral("proxypwd"), QStringLiteral("name")};
    const IniValues moved =
        next == accounts.cend() ? IniValues() : IniParseSection(data, next->section);
    QList<QPair<QString, QString>> values;
    for (const QString& key : kKeys) {
        QString value = moved.value(key);
        // In "config" a name equal to the user name is the default one.
        if (key == QLatin1String("name") && next != accounts.cend() &&
            next->name == next->stored.user)
            value.clear();
        // "usr" and "pwd" are always written, even when empty, and so are keys "config" already
        // had. This keeps any of the removed account's values from staying behind.
        if (!value.isEmpty() || first.contains(key) || key == QLatin1String("usr") ||
            key == QLatin1String("pwd"))
            values.append({key, value});
    }
    QList<IniChange> changes = {IniChange{FirstAccountSection, values, false}};
    // Both changes go through one IniApply call.
    if (next != accounts.cend()) changes.append(IniChange{next->section, {}, true});
    return IniApply(path, changes);
}
