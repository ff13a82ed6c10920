#include "operations/Commands.h"

#include <optional>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>

#include "api/JsonParse.h"
#include "base/Boxes.h"
#include "base/Notices.h"
#include "base/TextContexts.h"
#include "base/Workers.h"
#include "inventory/ServerCache.h"
#include "operations/OsList.h"
#include "operations/ThreadServerOperation.h"
#include "operations/iOSInstall.h"

namespace {

void ShowInitialPassword(const QString& id, int account) {
    const auto record =
        ParseJson(ServerCache.valueByKey(CacheKey(QStringLiteral("vs2"), id), account));
    if (!record || !record->is_object() || !record->contains("default_password")) {
        // Better than an empty box the user might take for the password.
        ShowBox(QCoreApplication::translate("Commands",
                                            "没有该服务器的初始密码记录，请先刷新该服务器。"));
        return;
    }
    ShowInputBox(QCoreApplication::translate("Commands", "提醒"),
                 QCoreApplication::translate("Commands",
                                             "重装系统后需刷新状态才能取得最新密码。\r\n"
                                             "且只能获取安装时的初始密码。\r\n请复制："),
                 PlainValueOf(*record, "default_password"));
}

void ResetRootPassword(const QString& id, int account) {
    if (!AskYesNo(QCoreApplication::translate("Commands",
                                              "重置root密码需要重启服务器，\r\n"
                                              "这有可能导致未保存的数据丢失。\r\n\r\n"
                                              "您是否要立刻重置密码？")))
        return;
    // Only "vs1" servers reach this path, and their answer carries the new password.
    StartOperation(id, QStringLiteral("resetpwd"), QStringLiteral("vs1"), {},
                   AccountOfServerNow(account));
}

void OpenReinstallDialog(const SelectedServer& row, const QStringList& entries) {
    TOSForm& form = *OSForm;
    // Every opening starts afresh, so nothing of an earlier server can be sent.
    form.sComboBox1->clear();
    form.sComboBox1->addItems(entries);
    form.serverid = row.id;
    form.servertype = ServerTypeOfGroup(row.group);
    form.account = AccountOfServerNow(row.account);
    form.sComboBox1->setCurrentIndex(entries.isEmpty() ? -1 : 0);
    form.sLabel3->setText(TOSForm::tr("为服务器[%1]重装系统：").arg(row.ip));
    form.sCheckBox1->setChecked(false);
    form.exec();
}

}  // namespace

void StartPowerCommand(const QString& operstr, const SelectedServer& row) {
    // The menu offers the command only with a server selected; without one there
    // is nothing to send it to. A row whose id is empty is sent as it is: the
    // provider's answer tells the user why nothing happened.
    if (!row.valid) return;
    StartOperation(row.id, operstr, {}, {}, AccountOfServerNow(row.account));
}

void RootPasswordCommand(const SelectedServer& row) {
    if (!row.valid) return;
    if (row.group == GroupVs2)
        ShowInitialPassword(row.id, row.account);
    else
        ResetRootPassword(row.id, row.account);
}

void ReinstallCommand(const SelectedServer& row) {
    if (!row.valid || !OSForm) return;
    QString failure;
    QString osList;
    {
        // The list the provider offers this account's server.
        const AccountOfServer account = AccountOfServerNow(row.account);
        std::optional<RequestAccountScope> scope;
        if (account.request) scope.emplace(*account.request);
        osList = GetOSList(row.id, &failure);
    }
    // The window was closed while the list loaded: nothing more is shown.
    if (ShuttingDown()) return;
    const bool reinstallable =
        row.group == GroupDs1 || row.group == GroupVs1 || row.group == GroupVs2;
    // Other kinds have no list form to offer (the menu does not offer them the command).
    if (!osList.isEmpty() && !reinstallable) return;
    QStringList entries;
    OsListCuts cuts;
    // A list that is not of the server's form cannot be offered: treated as no list.
    if (!osList.isEmpty() && !OsEntriesFor(row.group, osList, &entries, &cuts)) {
        osList.clear();
        failure = Failures::tr("服务商给出的操作系统列表不是这类服务器的格式");
    }
    if (osList.isEmpty()) {
        PostNotice(Notices::tr("取操作系统列表出错"));
        ShowBox(QCoreApplication::translate("Commands", "取操作系统列表出错，无法重装系统"),
                failure);
        return;
    }
    osList.clear();  // the entries are all that is needed from here on
    if (const QString cut = OsListCutNotice(cuts); !cut.isEmpty()) PostNotice(cut);
    OpenReinstallDialog(row, entries);
}
