#include "app/AccountStore.h"

#include <QCoreApplication>
#include <QDir>

#include "base/Boxes.h"
#include "base/Keyring.h"

StoredAccount LoadAccountAtStart(const QString& path) {
    StoredAccount account = LoadAccount(path);
    // A password in the file wins: whatever wrote it there (an older version
    // keeps "pwdstore" but knows nothing of it) wrote it after the keyring copy.
    if (!account.passwordInKeyring || account.user.isEmpty() || !account.password.isEmpty())
        return account;
    const KeyringAnswer answer = KeyringReadPassword(account.user);
    if (answer.ok()) {
        account.password = answer.password;  // an empty one reads as not set, like "pwd="
        return account;
    }
    // The file says the password is in the keyring; say why it is not here, so
    // the prompt that follows makes sense. Nothing is changed or deleted.
    // What to do next is part of each text, so each reads as one message.
    ShowBox(answer.outcome == KeyringAnswer::Failed
                ? QCoreApplication::translate(
                      "Account",
                      "无法从系统钥匙串读取账号“%1”的密码：%2。\r\n"
                      "请解锁钥匙串后重新启动，或在“配置”页重新输入密码并保存。")
                      .arg(account.user, answer.error)
                : QCoreApplication::translate(
                      "Account",
                      "系统钥匙串中没有账号“%1”的密码（钥匙串可能已锁定或已更换）。\r\n"
                      "请解锁钥匙串后重新启动，或在“配置”页重新输入密码并保存。")
                      .arg(account.user));
    return account;
}

SaveResult SaveAccountFromPage(const QString& path, const QString& user, const QString& password,
                               bool wantKeyring, const QString& proxy) {
    const StoredAccount before = LoadAccount(path);
    SaveResult result{false, before.passwordInKeyring};
    bool inKeyring = wantKeyring;
    if (wantKeyring) {
        const KeyringAnswer answer = KeyringWritePassword(user, password);
        if (!answer.ok()) {
            const bool toFile =
                AskYesNo(QCoreApplication::translate("Account",
                                                     "无法把密码保存到系统钥匙串：%1。\r\n\r\n"
                                                     "是否改为把密码保存在配置文件中？\r\n"
                                                     "选择“否”则这次不保存，配置文件保持原样。")
                             .arg(answer.error));
            if (!toFile) return result;
            inKeyring = false;
        }
    }
    if (!SaveAccount(path, user, password, inKeyring, proxy)) {
        // The platform's own words for a failed write, as the error box has always shown them.
        ShowErrorBox(QCoreApplication::translate("Account", "Unable to write to %1")
                         .arg(QDir::toNativeSeparators(path)));
        return result;
    }
    result = {true, inKeyring};

    // The file now points at the right place; a password the keyring still holds
    // for this program is one too many copies.
    if (before.passwordInKeyring && (!inKeyring || before.user != user)) {
        const KeyringAnswer removed = KeyringDeletePassword(before.user);
        if (removed.outcome == KeyringAnswer::Failed && !inKeyring)
            ShowBox(
                QCoreApplication::translate(
                    "Account", "密码已改为保存在配置文件中，但未能从系统钥匙串删除原来的密码：%1。")
                    .arg(removed.error));
    }
    return result;
}
