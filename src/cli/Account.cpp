/*
 * Implements the account command. execute() parses the arguments, checks the subcommand and its
 * number of names against a table, and loads the settings file's accounts once. It then hands them
 * to one helper per subcommand: set and add go through SaveTypedAccount, while list, rename,
 * remove and use are local helpers that report through Err and return an exit code. The account a
 * run goes with comes from ChooseAccount, so list marks the same account that set would edit.
 */
#include "cli/Account.h"

#include <QCommandLineParser>
#include <QDir>

#include "api/AccountSettings.h"
#include "api/JsonParse.h"
#include "base/StateFile.h"
#include "cli/AccountChoice.h"
#include "cli/AccountSet.h"
#include "cli/Output.h"

namespace cli {

namespace {

// This is the machine-readable place of the password, used as the JSON value. The keyring flag
// wins over any password text in the file; an empty password without the flag gives none.
QString WhereThePasswordIs(const StoredAccount& account) {
    if (account.passwordInKeyring) return QStringLiteral("keyring");
    return account.password.isEmpty() ? QStringLiteral("none") : QStringLiteral("file");
}

// Maps those words to the table's translated text; any other value shows as not set.
QString WhereThePasswordIsText(const QString& where) {
    if (where == QLatin1String("keyring")) return CliText::tr("系统钥匙串");
    if (where == QLatin1String("file")) return CliText::tr("配置文件");
    return CliText::tr("未设置");
}

int WriteFailed(const QString& path) {
    Err(CliText::tr("Unable to write to %1").arg(QDir::toNativeSeparators(path)));
    return ExitUsage;
}

// The account of that name; none, after saying so, when there is none.
const AccountEntry* Named(const QList<AccountEntry>& accounts, const QString& name) {
    const AccountEntry* found = FindAccount(accounts, name);
    if (!found) Err(NoSuchAccountText(name));
    return found;
}

int ListAccounts(const QCommandLineParser& parser, const QList<AccountEntry>& accounts) {
    const bool json = parser.isSet(QStringLiteral("json"));
    const bool names = parser.isSet(QStringLiteral("names"));
    if (json && names) {
        Err(CliText::tr("--json 和 --names 只能选一个"));
        return ExitUsage;
    }
    bool failed = false;
    // This is the same choice every command makes, so a bad --account or QUORVANE_ACCOUNT is
    // reported. The list is still printed, but the run ends with ExitUsage.
    const std::optional<AccountEntry> inUse = ChooseAccount(accounts, &failed);
    // Accounts are matched by section, not by name.
    const auto used = [&](const AccountEntry& a) { return inUse && inUse->section == a.section; };
    if (names) {
        for (const AccountEntry& account : accounts) Out(account.name);
    } else if (json) {
        Json list = Json::array();
        for (const AccountEntry& account : accounts)
            list.push_back({{"name", account.name.toStdString()},
                            {"user", account.stored.user.toStdString()},
                            {"password", WhereThePasswordIs(account.stored).toStdString()},
                            {"proxy", account.stored.proxy.toStdString()},
                            {"inUse", used(account)}});
        // Indents by two spaces, keeps non-ASCII text as it is, and replaces bytes that are not
        // valid UTF-8 rather than failing.
        OutRaw(QByteArray::fromStdString(list.dump(2, ' ', false, Json::error_handler_t::replace)) +
               '\n');
    } else {
        const QString heads[3] = {CliText::tr("名称"), CliText::tr("用户名"), CliText::tr("密码")};
        // Widths are measured on the same Inert form that is printed, and only the first two
        // columns are padded. For example, a heading of width 4 and account names up to width 10
        // give a name column of 10.
        int width[2] = {TextWidth(heads[0]), TextWidth(heads[1])};
        for (const AccountEntry& account : accounts) {
            width[0] = qMax(width[0], TextWidth(Inert(account.name)));
            width[1] = qMax(width[1], TextWidth(Inert(account.stored.user)));
        }
        const auto line = [&](const QString& mark, const QString& name, const QString& user,
                              const QString& where) {
            // PadTo works on UTF-8 bytes, so each cell goes to UTF-8 and back; two spaces separate
            // the columns.
            Out(mark + QString::fromUtf8(PadTo(Inert(name).toUtf8(), width[0])) +
                QStringLiteral("  ") + QString::fromUtf8(PadTo(Inert(user).toUtf8(), width[1])) +
                QStringLiteral("  ") + where);
        };
        line(QStringLiteral("  "), heads[0], heads[1], heads[2]);
        // The account a run goes with is marked, as git marks the current branch.
        for (const AccountEntry& account : accounts)
            line(used(account) ? QStringLiteral("* ") : QStringLiteral("  "), account.name,
                 account.stored.user, WhereThePasswordIsText(WhereThePasswordIs(account.stored)));
    }
    return failed ? ExitUsage : ExitDone;
}

int RenameAccount(const QString& path, const QList<AccountEntry>& accounts, const QString& from,
                  const QString& to) {
    const AccountEntry* account = Named(accounts, from);
    if (!account) return ExitUsage;
    const QString problem = AccountNameProblem(accounts, to, account->section);
    if (!problem.isEmpty()) {
        Err(problem);
        return ExitUsage;
    }
    // A failed write returns here, before FollowRenamedAccount runs or anything is reported as
    // done.
    if (!RenameAccountInFile(path, *account, to)) return WriteFailed(path);
    FollowRenamedAccount(from, to);
    Err(CliText::tr("账号“%1”已改名为“%2”").arg(from, to));
    return ExitDone;
}

int RemoveAccount(const QCommandLineParser& parser, const QString& path,
                  const QList<AccountEntry>& accounts, const QString& name) {
    // The name is checked before --yes, so an unknown account is reported even without
    // confirmation.
    if (!Named(accounts, name)) return ExitUsage;
    if (!parser.isSet(QStringLiteral("yes"))) {
        Err(CliText::tr("账号没有删除；确认要删除请加上 --yes。"));
        return ExitUsage;
    }
    const AccountRemoveResult removed = RemoveAccountSettings(path, name);
    // Any outcome other than Removed is reported as a failure to write the settings file.
    if (removed.outcome != AccountRemoveResult::Removed) return WriteFailed(path);
    // A failed keyring cleanup is only a warning: the run still ends with ExitDone.
    if (!removed.cleanupError.isEmpty())
        Err(CliText::tr("未能从系统钥匙串删除原来的密码：%1。").arg(removed.cleanupError));
    FollowRenamedAccount(name, {});
    Err(CliText::tr("账号“%1”已删除").arg(name));
    return ExitDone;
}

int UseAccount(const QList<AccountEntry>& accounts, const QString& name) {
    if (!Named(accounts, name)) return ExitUsage;
    // The default is kept in the per-user state file, so a failure names StatePath() rather than
    // the settings file.
    if (!WriteStateValue(DefaultAccountKey, name)) return WriteFailed(StatePath());
    Err(CliText::tr("以后默认使用账号“%1”").arg(name));
    return ExitDone;
}

}  // namespace

Account::Account() {
    name = QStringLiteral("account");
    description = CliText::tr(
        "管理账号：set 设置所选的账号，从终端读入用户名和密码（密码不回显），"
        "或从标准输入读两行，像“配置”页一样保存；list 列出账号；add 名称 添加账号"
        "（像 set 一样读入）；rename 旧名称 新名称；remove 名称 --yes；use 名称 设为默认账号。");
    options << QCommandLineOption(QStringLiteral("keyring"),
                                  CliText::tr("set、add：把密码保存在系统钥匙串中。"))
            << QCommandLineOption(QStringLiteral("no-keyring"),
                                  CliText::tr("set、add：把密码保存在配置文件中。"))
            << QCommandLineOption(QStringLiteral("json"), CliText::tr("list：以 JSON 输出。"))
            << QCommandLineOption(QStringLiteral("names"),
                                  CliText::tr("list：只输出名称，一行一个。"))
            << QCommandLineOption(QStringLiteral("yes"), CliText::tr("remove：确认删除。"));
    arguments = {
        {QStringLiteral("subcommand"), CliText::tr("set、list、add、rename、remove 或 use。"),
         QStringLiteral("set|list|add|rename|remove|use")},
        {QStringLiteral("NAME"), CliText::tr("账号名称。"), QStringLiteral("[NAME...]")}};
    // The counts cover the subcommand and its names. For example, rename OLD NEW gives 3, and a
    // bare "account" gives 0 and is rejected by parse().
    minArguments = 1;
    maxArguments = 3;
}

int Account::execute(const QStringList& args) {
    int exitCode = ExitDone;
    const auto parser = parse(args, &exitCode);
    if (!parser) return exitCode;
    // Drops the command's own name. given is never empty here because parse() enforced
    // minArguments of 1.
    const QStringList given = parser->positionalArguments().mid(1);
    const QString sub = given.first();
    const QStringList names = given.mid(1);
    // The exact number of names each subcommand takes. Unknown subcommands are rejected first, so
    // value() never falls back to its default below.
    static const QHash<QString, qsizetype> kNames = {
        {QStringLiteral("set"), 0},    {QStringLiteral("list"), 0},   {QStringLiteral("add"), 1},
        {QStringLiteral("rename"), 2}, {QStringLiteral("remove"), 1}, {QStringLiteral("use"), 1}};
    if (!kNames.contains(sub)) {
        Err(CliText::tr(
                "quorvane-cli account: 未知的子命令“%1”（有 set、list、add、rename、remove、use）")
                .arg(sub));
        return ExitUsage;
    }
    // For example, "account rename a" gives 1 name against the 2 required and ends with ExitUsage
    // before the settings file is read.
    if (names.size() != kNames.value(sub)) {
        Err(CliText::tr("quorvane-cli account %1: 要 %2 个名称，给了 %3 个")
                .arg(sub)
                .arg(kNames.value(sub))
                .arg(names.size()));
        return ExitUsage;
    }

    const QString path = SettingsPath();
    const QList<AccountEntry> accounts = LoadAccounts(path);
    if (sub == QLatin1String("list")) return ListAccounts(*parser, accounts);
    if (sub == QLatin1String("set")) {
        bool failed = false;
        // With no accounts, set targets an unnamed entry in FirstAccountSection. A failed choice
        // stops before anything is read from the terminal.
        const std::optional<AccountEntry> chosen = ChooseAccount(accounts, &failed);
        if (failed) return ExitUsage;
        return SaveTypedAccount(*parser, chosen.value_or(AccountEntry{{}, FirstAccountSection, {}}),
                                std::nullopt);
    }
    if (sub == QLatin1String("add")) {
        // A bad name is said before anything is read, and nothing is written.
        const QString problem = AccountNameProblem(accounts, names[0]);
        if (!problem.isEmpty()) {
            Err(problem);
            return ExitUsage;
        }
        // add gets a fresh section, and its name goes both into the entry and into the new-account
        // argument.
        return SaveTypedAccount(*parser, AccountEntry{names[0], NewAccountSection(accounts), {}},
                                names[0]);
    }
    if (sub == QLatin1String("rename")) return RenameAccount(path, accounts, names[0], names[1]);
    if (sub == QLatin1String("remove")) return RemoveAccount(*parser, path, accounts, names[0]);
    // After the checks above, use is the only subcommand left.
    return UseAccount(accounts, names[0]);
}

}  // namespace cli
