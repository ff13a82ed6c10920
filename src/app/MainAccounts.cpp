// The settings page's accounts: which one the fields edit, and adding,
// renaming and removing one. A user with one account sees the page as it
// always was, and only the way to add another.

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "app/AccountStore.h"
#include "app/SettingsFollower.h"
#include "app/iMain.h"
#include "base/Boxes.h"
#include "base/Named.h"

void TMain::buildAccountChoice() {
    // Renaming and removing act on the account the box shows, so they sit in
    // it, right of its fields, where a translated caption moves them along.
    Btn_RenameAccount = Named(new QPushButton(tr("重命名…"), sGroupBox2), "Btn_RenameAccount");
    Btn_RenameAccount->setGeometry(300, 36, 82, 25);
    Btn_RemoveAccount = Named(new QPushButton(tr("删除账号"), sGroupBox2), "Btn_RemoveAccount");
    Btn_RemoveAccount->setGeometry(300, 84, 82, 25);
    // The choice under the box, in the room left before the next one; laid
    // out, so a hidden control takes no place and a translated caption its own.
    auto* row = Named(new QWidget(sTabSheet2), "Row_Account");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    Lbl_Account = Named(new QLabel(tr("账号："), row), "Lbl_Account");
    Cmb_Account = Named(new QComboBox(row), "Cmb_Account");
    Cmb_Account->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Cmb_Account->setMinimumContentsLength(8);
    Lbl_Account->setBuddy(Cmb_Account);
    Btn_AddAccount = Named(new QPushButton(tr("添加账号…"), row), "Btn_AddAccount");
    layout->addWidget(Lbl_Account);
    layout->addWidget(Cmb_Account, 1);
    layout->addWidget(Btn_AddAccount);
    layout->addStretch(0);
    connect(Cmb_Account, &QComboBox::activated, this, &TMain::Cmb_AccountActivated);
    connect(Btn_AddAccount, &QPushButton::clicked, this, &TMain::AddAccountClick);
    connect(Btn_RenameAccount, &QPushButton::clicked, this, &TMain::RenameAccountClick);
    connect(Btn_RemoveAccount, &QPushButton::clicked, this, &TMain::RemoveAccountClick);
}

void TMain::placeAccountChoice() {
    auto* row = sTabSheet2->findChild<QWidget*>(QStringLiteral("Row_Account"));
    const QRect box = sGroupBox2->geometry();
    row->setGeometry(box.x(), box.bottom() + 7, box.width(), 30);
}

void TMain::showAccountChoice() {
    const QList<AccountEntry> accounts = LoadAccounts(SettingsPath());
    const QSignalBlocker quiet(Cmb_Account);
    Cmb_Account->clear();
    for (const AccountEntry& account : accounts)
        Cmb_Account->addItem(account.name, account.section);
    Cmb_Account->setCurrentIndex(Cmb_Account->findData(m_pageSection));
    const bool several = accounts.size() > 1;
    for (QWidget* w :
         {static_cast<QWidget*>(Lbl_Account), static_cast<QWidget*>(Cmb_Account),
          static_cast<QWidget*>(Btn_RenameAccount), static_cast<QWidget*>(Btn_RemoveAccount)})
        w->setVisible(several);
}

void TMain::showPageAccount(const QString& section) {
    const SettingsFollower::Hold hold(m_settingsFollower);  // the keyring may be waited for
    const QString path = SettingsPath();
    m_pageSection = section;
    const AccountLoad account = LoadAccountForWindow(LoadAccount(path, section));
    showAccount(account);
    m_settingsFollower->setLoaded(path, account.file, section);
    showSettingsPlace(path);
    showAccountChoice();
}

void TMain::Cmb_AccountActivated(int index) {
    const QString section = Cmb_Account->itemData(index).toString();
    if (section == m_pageSection) return;
    if (pageHasEdits() && !AskDropPageEdits()) {
        // The choice goes back to the account whose edits stay on the page.
        const QSignalBlocker quiet(Cmb_Account);
        Cmb_Account->setCurrentIndex(Cmb_Account->findData(m_pageSection));
        return;
    }
    showPageAccount(section);
}

void TMain::AddAccountClick() {
    if (pageHasEdits() && !AskDropPageEdits()) return;
    const SettingsFollower::Hold hold(m_settingsFollower);  // the page's own change is no news
    const QString path = SettingsPath();
    const QList<AccountEntry> accounts = LoadAccounts(path);
    const std::optional<QString> name = AskAccountName(accounts, tr("新账号的名称："));
    if (!name) return;
    const std::optional<QString> section = AddAccountToFile(path, accounts, *name);
    if (!section) return;
    // Filled in on the page and saved with 保存, like the first.
    showPageAccount(*section);
    ShowMsg(tr("已添加账号“%1”").arg(*name), false, tr("提示"));
    Q_EMIT accountsEdited();
}

void TMain::RenameAccountClick() {
    const SettingsFollower::Hold hold(m_settingsFollower);
    const QString path = SettingsPath();
    const QList<AccountEntry> accounts = LoadAccounts(path);
    const AccountEntry* shown = FindAccountSection(accounts, m_pageSection);
    if (!shown) return;
    const AccountEntry account = *shown;
    const std::optional<QString> name = AskAccountName(
        accounts, tr("账号“%1”的新名称：").arg(account.name), account.name, account.section);
    if (!name || *name == account.name) return;
    if (!RenameAccountFromPage(path, account, *name)) return;
    // Only the name changed: edits on the page stay, and 保存 still knows
    // whether anything else was saved meanwhile.
    StoredAccount loaded = m_settingsFollower->loaded();
    loaded.name = LoadAccount(path, account.section).name;
    if (pageIsFirst()) m_firstInUse.name = loaded.name;
    m_settingsFollower->setLoaded(path, loaded, account.section);
    showAccountChoice();
    ShowMsg(tr("账号“%1”已改名为“%2”").arg(account.name, *name), false, tr("提示"));
    Q_EMIT accountsEdited();
}

void TMain::RemoveAccountClick() {
    const SettingsFollower::Hold hold(m_settingsFollower);
    const QString path = SettingsPath();
    const QList<AccountEntry> accounts = LoadAccounts(path);
    const AccountEntry* shown = FindAccountSection(accounts, m_pageSection);
    if (!shown) return;
    const QString name = shown->name;
    if (!AskRemoveAccount(name) || !RemoveAccountFromPage(path, name)) return;
    // The first account may be another one now: requests take it, and the page shows it.
    const AccountLoad first = LoadAccountForWindow(LoadAccount(path));
    PutAccountInUse(first);
    m_firstInUse = first.file;
    updateEmptyText();
    m_pageSection = FirstAccountSection;
    showAccount(first);
    m_settingsFollower->setLoaded(path, first.file);
    showAccountChoice();
    ShowMsg(tr("账号“%1”已删除").arg(name), false, tr("提示"));
    Q_EMIT accountsEdited();
}

void TMain::AccountsChangedOutside() {
    const QString path = m_settingsFollower->path();
    const QList<AccountEntry> accounts = LoadAccounts(path);
    if (!pageIsFirst() && !FindAccountSection(accounts, m_pageSection)) {
        // Removed by another program: its edits have nowhere to go.
        if (pageHasEdits())
            ShowBox(tr("账号“%1”已被其他程序删除，本页未保存的修改没有保存。")
                        .arg(Cmb_Account->currentText()));
        showPageAccount(FirstAccountSection);
    }
    if (!pageIsFirst()) {
        const StoredAccount first = LoadAccount(path);
        if (first != m_firstInUse) {
            const SettingsFollower::Hold hold(m_settingsFollower);
            PutAccountInUse(LoadAccountForWindow(first));
            m_firstInUse = first;
            updateEmptyText();
        }
    }
    showAccountChoice();
    Q_EMIT accountsEdited();
}
