/*
 * Loads the run's account into the API credentials, fetches one server's record, and supplies the
 * refusal, success and failure texts the server commands print. LoadAccount reads the settings and
 * the keyring, reporting keyring trouble and then going on. FetchServer fills a Server from the
 * status answer. RefusalFor turns the kind rules into a reason, and FetchOsEntries gets and parses
 * the list of systems offered for reinstall.
 */
#include "cli/Provider.h"

#include "api/AccountSettings.h"
#include "api/ApiUrls.h"
#include "api/CallApi.h"
#include "api/Credentials.h"
#include "base/AccountsFile.h"
#include "cli/AccountChoice.h"
#include "base/SettingsFile.h"
#include "cli/Command.h"
#include "cli/Output.h"
#include "inventory/ServerAnswer.h"
#include "operations/OsList.h"

namespace cli {

bool LoadAccount() {
    bool failed = false;
    // A failed choice has already been reported. When no account is chosen, the first section of
    // the file is used.
    const std::optional<AccountEntry> chosen = ChooseAccount(LoadAccounts(SettingsPath()), &failed);
    if (failed) return false;
    return LoadAccount(chosen.value_or(AccountEntry{{}, FirstAccountSection, {}}));
}

bool LoadAccount(const AccountEntry& chosen) {
    RequestAccount account;
    if (!LoadAccount(chosen, &account)) return false;
    ApiUser.set(account.user);
    ApiPassword.set(account.password);
    ApiProxy.set(account.proxy);
    return true;
}

bool LoadAccount(const AccountEntry& chosen, RequestAccount* loaded) {
    // The same settings as the window, read the same way: the account, where
    // its passwords are kept, and the proxy.
    const AccountLoad account = CompleteFromKeyring(chosen.stored);
    // Keyring trouble is only reported here. The emptiness check below decides, so a password
    // missing from the keyring still ends with the setup hint.
    if (const auto& trouble = account.passwordTrouble)
        Err(trouble->outcome == KeyringAnswer::Failed
                ? CliText::tr("无法从系统钥匙串读取账号“%1”的密码：%2。")
                      .arg(account.user(), trouble->error)
                : CliText::tr("系统钥匙串中没有账号“%1”的密码（钥匙串可能已锁定或已更换）。")
                      .arg(account.user()));
    if (const auto& trouble = account.proxyPasswordTrouble)
        Err(CliText::tr("无法从系统钥匙串读取代理服务器的密码：%1。").arg(trouble->error));
    // An empty user or an empty password makes the account unusable. The hint names --account only
    // for an account other than the first.
    if (account.user().isEmpty() || account.password.isEmpty()) {
        if (chosen.isFirst())
            Err(CliText::tr("请设置账号信息（quorvane-cli account set）"));
        else
            Err(CliText::tr("请设置账号“%1”的信息（quorvane-cli --account %1 account set）")
                    .arg(chosen.name));
        return false;
    }
    *loaded = {account.user(), account.password, account.proxyInUse()};
    return true;
}

int ExitOfFailedRequest() { return LastApiFailure().isEmpty() ? ExitFailed : ExitUnreachable; }

// Appends the request's failure details as a second sentence when there are any.
QString FailureLine(const QString& what) {
    const QString why = RequestFailureDetails();
    return why.isEmpty() ? what : JoinSentences(what, why);
}

int FetchServer(const QString& id, Server* server) {
    ServerRecordAnswer answer;
    ReftimeClock clock;
    // The reader's result, whether the body was a JSON object, becomes read. succeeded is checked
    // on its own, so both a malformed body and a refused answer lead to the failure line.
    const bool read = CallApiReading(UrlStatus(id), [&](const QByteArray& body) {
        answer = ReadServerRecordAnswer(body, clock);
        return answer.isObject;
    });
    if (!read || !answer.succeeded) {
        Err(id + QStringLiteral(": ") + FailureLine(CliText::tr("操作--[刷新]失败")));
        return ExitOfFailedRequest();
    }
    server->id = id;
    server->group = answer.fields.group;
    server->type = ServerTypeOfGroup(answer.fields.group);
    server->record = answer.record;
    server->fields = answer.fields;
    return ExitDone;
}

QString RefusalFor(KindCommand command, int group) {
    // Groups outside 0 to kGroupCount-1 are refused before SupportOf is consulted.
    if (group < 0 || group >= kGroupCount)
        return CliText::tr("服务器的类型不明，不能对它执行这个命令");
    switch (SupportOf(command, group)) {
        case KindSupport::Supported:
            return {};
        case KindSupport::StartsWithReboot:
            return CliText::tr("这类服务器用 reboot 启动（操作--启动/重启）");
        case KindSupport::InitialOnly:
            return CliText::tr("这类服务器只能取得初始密码（initial-password）");
        case KindSupport::Unsupported:
            break;
    }
    // The reason names the kind that is refused, as the window's captions do.
    switch (command) {
        case KindCommand::Boot:
            return CliText::tr("独服不支持启动");
        case KindCommand::Halt:
            return CliText::tr("独服不支持关机");
        case KindCommand::Reinstall:
        case KindCommand::OsList:
            return CliText::tr("VPS 不支持重装系统");
        // ResetPassword is the only refusal worded by group: GroupDs1 gets the dedicated-server
        // text, and every other group the VPS text.
        case KindCommand::ResetPassword:
            return group == GroupDs1 ? CliText::tr("独服不支持重设密码")
                                     : CliText::tr("VPS 不支持重设密码");
        case KindCommand::InitialPassword:
            return CliText::tr("只有“云服务器--全球”的服务器有初始密码");
        // Reboot has no kind-specific wording and falls through to the general refusal below.
        case KindCommand::Reboot:
            break;
    }
    return CliText::tr("服务器的类型不明，不能对它执行这个命令");
}

QString NotSentText(const QString& refusal) { return CliText::tr("%1，没有发送").arg(refusal); }

QString SucceededText(const QString& displayName) {
    return CliText::tr("操作--[%1]成功").arg(displayName);
}

QString FailedText(const QString& displayName) {
    return CliText::tr("操作--[%1]失败！").arg(displayName);
}

}  // namespace cli

namespace cli {

int FetchOsEntries(const Server& server, QStringList* entries) {
    QString failure;
    const QString text = GetOSList(server.id, &failure);
    // An empty list text counts as failure. The provider's reason, when one was given, is joined
    // as a second sentence.
    if (text.isEmpty()) {
        const QString what = CliText::tr("取操作系统列表出错，无法重装系统");
        Err(server.id + QStringLiteral(": ") +
            (failure.isEmpty() ? what : JoinSentences(what, failure)));
        return ExitOfFailedRequest();
    }
    OsListCuts cuts;
    // A list that does not parse ends with ExitFailed instead of ExitOfFailedRequest, since the
    // request itself returned text.
    if (!OsEntriesFor(server.group, text, entries, &cuts)) {
        Err(server.id + QStringLiteral(": ") +
            JoinSentences(CliText::tr("取操作系统列表出错，无法重装系统"),
                          CliText::tr("服务商给的操作系统列表格式不对")));
        return ExitFailed;
    }
    const QString cut = OsListCutNotice(cuts);
    // A notice about cut entries is written as a warning while the result stays ExitDone.
    if (!cut.isEmpty()) Err(server.id + QStringLiteral(": ") + cut);
    return ExitDone;
}

}  // namespace cli
