/*
 * Wraps the account file's load, save, add, rename and remove steps for the settings page, turning
 * each lower-level result into message boxes and yes/no questions. Loading reads the file and then
 * completes passwords from the keyring, explaining a missing one without changing anything. Saving
 * passes a question that is asked only when the keyring refuses a password. Removal and renaming
 * call FollowRenamedAccount only once the file has been written.
 */
#include "app/AccountStore.h"

#include <QCoreApplication>
#include <QDir>

#include "base/Boxes.h"
#include "base/StateFile.h"

namespace {

// The platform's own words for a failed write, as the error box has always shown them.
void ShowWriteFailed(const QString& path) {
    ShowErrorBox(QCoreApplication::translate("Account", "Unable to write to %1")
                     .arg(QDir::toNativeSeparators(path)));
}

}  // namespace

AccountLoad LoadAccountForWindow(const StoredAccount& file) {
    // Each trouble is optional. When one is set, its box is shown before the account is returned,
    // so any password prompt that follows comes after the explanation.
    const AccountLoad account = CompleteFromKeyring(file);
    // Say why a password is not here, so the prompt that follows makes sense.
    // Nothing is changed or deleted. What to do next is part of each text, so
    // each reads as one message.
    if (const auto& trouble = account.passwordTrouble)
        ShowBox(trouble->outcome == KeyringAnswer::Failed
                    ? QCoreApplication::translate(
                          "Account",
                          "无法从系统钥匙串读取账号“%1”的密码：%2。\r\n"
                          "请解锁钥匙串后重新启动，或在“配置”页重新输入密码并保存。")
                          .arg(file.user, trouble->error)
                    : QCoreApplication::translate(
                          "Account",
                          "系统钥匙串中没有账号“%1”的密码（钥匙串可能已锁定或已更换）。\r\n"
                          "请解锁钥匙串后重新启动，或在“配置”页重新输入密码并保存。")
                          .arg(file.user));
    // The proxy password has one text whatever the keyring's outcome, and it always quotes the
    // error.
    if (const auto& trouble = account.proxyPasswordTrouble)
        ShowBox(QCoreApplication::translate(
                    "Account",
                    "无法从系统钥匙串读取代理服务器的密码：%1。\r\n"
                    "请解锁钥匙串后重新启动，或在“配置”页重新输入代理密码并保存。")
                    .arg(trouble->error));
    return account;
}

AccountLoad LoadAccountAtStart(const QString& path) {
    // This is the same as LoadAccountForWindow, applied to the account that LoadAccount reads from
    // path.
    return LoadAccountForWindow(LoadAccount(path));
}

bool AskOverwriteChangedSettings() {
    return AskYesNo(QCoreApplication::translate(
        "Account",
        "配置文件已被其他程序修改。仍然用本页的内容覆盖吗？\r\n\r\n"
        "选择“否”则保留文件中的内容，本页改为显示文件中的账号。"));
}

SaveResult SaveAccountFromPage(const QString& path, const AccountEdit& edit,
                               const std::optional<StoredAccount>& base) {
    // The lambda's yes or no goes back to SaveAccountSettings. The question's own text promises
    // that no leaves the file as it was.
    const AccountSaveResult saved = SaveAccountSettings(path, edit, base, [](const QString& error) {
        return AskYesNo(QCoreApplication::translate("Account",
                                                    "无法把密码保存到系统钥匙串：%1。\r\n\r\n"
                                                    "是否改为把密码保存在配置文件中？\r\n"
                                                    "选择“否”则这次不保存，配置文件保持原样。")
                            .arg(error));
    });
    // A failed write is reported here, so the caller only learns that nothing was saved.
    if (saved.outcome == AccountSaveResult::WriteFailed) ShowWriteFailed(path);
    // The file now points at the right place; a password the keyring still
    // holds for it is one copy too many, worth a word once the password left it.
    if (saved.saved() && !saved.cleanupError.isEmpty() && !saved.passwordInKeyring)
        ShowBox(
            QCoreApplication::translate(
                "Account", "密码已改为保存在配置文件中，但未能从系统钥匙串删除原来的密码：%1。")
                .arg(saved.cleanupError));
    // The page gets whether the save happened, whether the password now lives in the keyring, and
    // the written value.
    return {saved.saved(), saved.passwordInKeyring, saved.written};
}

bool AskDropPageEdits() {
    return AskYesNo(QCoreApplication::translate("Account",
                                                "本页有尚未保存的修改。放弃这些修改吗？\r\n\r\n"
                                                "选择“否”则留在本页，可以先点“保存”。"));
}

std::optional<QString> AskAccountName(const QList<AccountEntry>& accounts, const QString& prompt,
                                      const QString& current, const QString& renaming) {
    const std::optional<QString> name = AskText(prompt, current);
    if (!name) return std::nullopt;
    // An empty problem text means the name is accepted. A cancelled prompt and a rejected name
    // both return nullopt, but only the rejection shows a box.
    const QString problem = AccountNameProblem(accounts, *name, renaming);
    if (problem.isEmpty()) return name;
    ShowBox(problem);
    return std::nullopt;
}

bool AskRemoveAccount(const QString& name) {
    return AskYesNo(QCoreApplication::translate(
                        "Account",
                        "删除账号“%1”吗？\r\n\r\n"
                        "它的设置会从配置文件中删除，保存在系统钥匙串中的密码也一起删除。")
                        .arg(name));
}

bool RemoveAccountFromPage(const QString& path, const QString& name) {
    const AccountRemoveResult removed = RemoveAccountSettings(path, name);
    // An account that is already gone gets its own text. Any other outcome but Removed is shown as
    // a failed write.
    if (removed.outcome == AccountRemoveResult::NoSuchAccount) {
        ShowBox(NoSuchAccountText(name));
        return false;
    }
    if (removed.outcome != AccountRemoveResult::Removed) {
        ShowWriteFailed(path);
        return false;
    }
    // This passes an empty new name for the account that was removed.
    FollowRenamedAccount(name, {});
    if (!removed.cleanupError.isEmpty())
        ShowBox(QCoreApplication::translate("Account",
                                            "账号已删除，但未能从系统钥匙串删除它的密码：%1。")
                    .arg(removed.cleanupError));
    return true;
}

std::optional<QString> AddAccountToFile(const QString& path, const QList<AccountEntry>& accounts,
                                        const QString& name) {
    const QString section = NewAccountSection(accounts);
    const AccountEntry* first = FindAccountSection(accounts, FirstAccountSection);
    // The new account stores its password the way the first account section does, and in the file
    // when there is no such section.
    const bool inKeyring = first && first->stored.passwordInKeyring;
    // The account is saved under a fresh section with the given name and its other arguments
    // empty.
    if (!SaveAccount(path, {}, {}, inKeyring, std::nullopt, {}, nullptr, section, name)) {
        ShowWriteFailed(path);
        return std::nullopt;
    }
    // The caller gets the new section's name, or nullopt after the write-failure box.
    return section;
}

bool RenameAccountFromPage(const QString& path, const AccountEntry& account, const QString& name) {
    if (!RenameAccountInFile(path, account, name)) {
        ShowWriteFailed(path);
        return false;
    }
    // FollowRenamedAccount hears of the rename only after the file has changed.
    FollowRenamedAccount(account.name, name);
    return true;
}
