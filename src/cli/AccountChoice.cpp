/*
 * Resolves which account a run uses. The value given to SetAccountOption wins, then a non-empty
 * QUORVANE_ACCOUNT, then the default saved in the state file; ChooseAccount looks that name up.
 * SetAccountOption has to be called before the first lookup for the option to count.
 */
#include "cli/AccountChoice.h"

#include <QProcessEnvironment>

#include "base/StateFile.h"
#include "cli/Output.h"

namespace cli {

namespace {
QString g_option;
// Kept apart from the name, so an explicitly empty --account still counts as asked for.
bool g_optionGiven = false;
}  // namespace

void SetAccountOption(const QString& name) {
    g_option = name;
    g_optionGiven = true;
}

AccountAsked AskedAccount() {
    if (g_optionGiven) return {g_option, QStringLiteral("--account")};
    const QString env = QStringLiteral("QUORVANE_ACCOUNT");
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set but empty counts as not set, as shells leave it after "QUORVANE_ACCOUNT=".
    if (!environment.value(env).isEmpty()) return {environment.value(env), env};
    const QString saved = ReadStateValue(DefaultAccountKey);
    if (!saved.isEmpty()) return {saved, QStringLiteral("quorvane-cli account use")};
    return {};
}

std::optional<AccountEntry> ChooseAccount(const QList<AccountEntry>& accounts, bool* failed) {
    *failed = false;
    const AccountAsked asked = AskedAccount();
    // An empty source means nothing was asked for: the first account is used, or none, with failed
    // left false.
    if (asked.from.isEmpty()) {
        if (accounts.isEmpty()) return std::nullopt;
        return accounts.first();
    }
    if (const AccountEntry* found = FindAccount(accounts, asked.name)) return *found;
    *failed = true;
    Err(CliText::tr("%1（由 %2 选定）").arg(NoSuchAccountText(asked.name), asked.from));
    return std::nullopt;
}

}  // namespace cli
