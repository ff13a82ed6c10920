// The settings page: the account with its keyring box and the place of the
// settings file (which of several accounts: MainAccounts.cpp), the auto-refresh
// interval, the proxy, the look and the language; and how the page shows, reads
// and compares the account.

#include "app/iMain.h"

#include <limits>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "base/AppLook.h"
#include "base/CaptionFit.h"
#include "base/Keyring.h"
#include "base/Named.h"
#include "base/ProxyPassword.h"
#include "base/Translations.h"

namespace {

// A small line under a field that qualifies it: smaller than the captions and
// set back from them, in every look.
void ShowAsHint(QLabel* label) {
    QFont small = label->font();
    small.setPixelSize(12);
    label->setFont(small);
    label->setForegroundRole(QPalette::PlaceholderText);
}

}  // namespace

void TMain::buildSettingsPage(const QString& savedLanguage) {
    sTabSheet2 = Named(new QWidget, "sTabSheet2");
    sPageControl1->addTab(sTabSheet2, tr("配置"));

    sGroupBox2 = Named(new QGroupBox(tr("用户信息"), sTabSheet2), "sGroupBox2");
    sGroupBox2->setGeometry(16, 24, 393, 177);
    sLabel3 = Named(new QLabel(tr("用户名"), sGroupBox2), "sLabel3");
    sLabel3->setGeometry(23, 40, 45, 15);
    Edt_Usr = Named(new QLineEdit(sGroupBox2), "Edt_Usr");
    Edt_Usr->setGeometry(88, 37, 201, 23);
    sLabel4 = Named(new QLabel(tr("密码"), sGroupBox2), "sLabel4");
    sLabel4->setGeometry(23, 88, 30, 15);
    Edt_Pwd = Named(new QLineEdit(sGroupBox2), "Edt_Pwd");
    Edt_Pwd->setGeometry(88, 85, 201, 23);
    Edt_Pwd->setEchoMode(QLineEdit::Password);
    // The account holds the text as typed, of any length: the edits' default
    // limit of 32,767 characters would cut a longer stored value and the next
    // save would store the cut one.
    Edt_Usr->setMaxLength(std::numeric_limits<int>::max());
    Edt_Pwd->setMaxLength(std::numeric_limits<int>::max());
    Edt_Pwd->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    sButton2 = Named(new QPushButton(tr("保存"), sGroupBox2), "sButton2");
    sButton2->setGeometry(240, 128, 75, 25);
    connect(sButton2, &QPushButton::clicked, this, &TMain::sButton2Click);
    // Beside the save button, which it qualifies; takes effect on 保存 like the edits.
    Chk_PwdKeyring = Named(new QCheckBox(tr("密码保存在系统钥匙串"), sGroupBox2), "Chk_PwdKeyring");
    Chk_PwdKeyring->setGeometry(23, 128, 210, 25);
    Lbl_SettingsPlace = Named(new ElidedLabel(sGroupBox2), "Lbl_SettingsPlace");
    Lbl_SettingsPlace->setGeometry(23, 156, 362, 16);
    ShowAsHint(Lbl_SettingsPlace);
    Lbl_SettingsPlace->setTextInteractionFlags(Qt::TextSelectableByMouse);

    sGroupBox1 = Named(new QGroupBox(tr("自动刷新"), sTabSheet2), "sGroupBox1");
    sGroupBox1->setGeometry(16, 248, 393, 113);
    sLabel2 = Named(new QLabel(tr("间隔时间(分钟)："), sGroupBox1), "sLabel2");
    sLabel2->setGeometry(23, 48, 121, 15);
    sDecimalSpinEdit1 = Named(new QSpinBox(sGroupBox1), "sDecimalSpinEdit1");
    sDecimalSpinEdit1->setGeometry(168, 45, 121, 23);
    sDecimalSpinEdit1->setRange(1, 120);
    sDecimalSpinEdit1->setSingleStep(1);
    sDecimalSpinEdit1->setValue(10);
    sDecimalSpinEdit1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Grp_Network = Named(new QGroupBox(tr("网络"), sTabSheet2), "Grp_Network");
    // Beside the account, under the look: a short screen has no room below the boxes.
    Grp_Network->setGeometry(432, 120, 312, 125);
    Lbl_Proxy = Named(new QLabel(tr("代理服务器"), Grp_Network), "Lbl_Proxy");
    Lbl_Proxy->setGeometry(23, 35, 75, 15);
    Edt_Proxy = Named(new QLineEdit(Grp_Network), "Edt_Proxy");
    Edt_Proxy->setGeometry(104, 32, 185, 23);
    Edt_Proxy->setPlaceholderText(tr("留空则使用环境变量中的代理"));
    Edt_Proxy->setToolTip(
        tr("例如 http://proxy.example:3128 或 socks5://127.0.0.1:1080；点“保存”后生效。\n"
           "留空时使用环境变量 https_proxy、all_proxy 中的代理，no_proxy 中的主机直接连接。"));
    Lbl_Proxy->setBuddy(Edt_Proxy);
    // A password typed into the address leaves it at once for its own, masked field.
    connect(Edt_Proxy, &QLineEdit::editingFinished, this, &TMain::moveProxyPasswordToItsField);
    Lbl_ProxyPwd = Named(new QLabel(tr("代理密码"), Grp_Network), "Lbl_ProxyPwd");
    Lbl_ProxyPwd->setGeometry(23, 66, 75, 15);
    Edt_ProxyPwd = Named(new QLineEdit(Grp_Network), "Edt_ProxyPwd");
    Edt_ProxyPwd->setGeometry(104, 63, 185, 23);
    Edt_ProxyPwd->setEchoMode(QLineEdit::Password);
    Edt_ProxyPwd->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    Edt_ProxyPwd->setToolTip(
        tr("代理服务器要求登录时填写，用户名写在地址中（如 http://用户名@proxy.example:3128）；"
           "与账号密码保存在同一处。"));
    Lbl_ProxyPwd->setBuddy(Edt_ProxyPwd);
    auto* proxyNote =
        Named(new QLabel(tr("与账号一起保存（点“保存”）"), Grp_Network), "Lbl_ProxyNote");
    proxyNote->setGeometry(104, 93, 185, 16);
    ShowAsHint(proxyNote);

    for (QWidget* edit :
         {static_cast<QWidget*>(Edt_Usr), static_cast<QWidget*>(Edt_Pwd),
          static_cast<QWidget*>(sDecimalSpinEdit1), static_cast<QWidget*>(Edt_Proxy),
          static_cast<QWidget*>(Edt_ProxyPwd)})
        SetBlackOnWhite(edit);

    // Each label names its field to a screen reader, and Alt-less keyboard users
    // get there by Tab in the order below.
    sLabel3->setBuddy(Edt_Usr);
    sLabel4->setBuddy(Edt_Pwd);
    sLabel2->setBuddy(sDecimalSpinEdit1);

    buildLookChoice();
    buildLanguageChoice(savedLanguage);
    buildNotifyChoice();

    // The auto-refresh box comes first in keyboard order, then the account;
    // what was added to the page comes after those.
    setTabOrder(sDecimalSpinEdit1, Edt_Usr);
    setTabOrder(Edt_Usr, Edt_Pwd);
    setTabOrder(Edt_Pwd, sButton2);
    setTabOrder(sButton2, Chk_PwdKeyring);
    setTabOrder(Chk_PwdKeyring, Cmb_Look);
    setTabOrder(Cmb_Look, Edt_Proxy);
    setTabOrder(Edt_Proxy, Edt_ProxyPwd);
    setTabOrder(Edt_ProxyPwd, Cmb_Language);
    setTabOrder(Cmb_Language, Chk_NotifyChanges);
    // Translated captions may need more room than the places drawn for the
    // Chinese ones; the Chinese page keeps its drawn places exactly.
    buildAccountChoice();
    if (InstalledLanguage() != UiLanguage::Chinese) FitCaptions(sTabSheet2);
    placeAccountChoice();
    setTabOrder(Cmb_Language, Cmb_Account);
    setTabOrder(Cmb_Account, Btn_AddAccount);
    setTabOrder(Btn_AddAccount, Btn_RenameAccount);
    setTabOrder(Btn_RenameAccount, Btn_RemoveAccount);
}

void TMain::buildLookChoice() {
    Grp_Look = Named(new QGroupBox(tr("外观"), sTabSheet2), "Grp_Look");
    // Beside the account, not below the laid-out boxes: on a short screen (a
    // laptop at scale 2) the page has no room under them.
    Grp_Look->setGeometry(432, 24, 312, 80);
    Lbl_Look = Named(new QLabel(tr("颜色："), Grp_Look), "Lbl_Look");
    Lbl_Look->setGeometry(23, 35, 121, 23);
    Cmb_Look = Named(new QComboBox(Grp_Look), "Cmb_Look");
    Cmb_Look->setGeometry(168, 32, 121, 26);
    Cmb_Look->addItem(tr("标准"), LookKey(LookChoice::Standard));
    Cmb_Look->addItem(tr("跟随系统"), LookKey(LookChoice::System));
    Cmb_Look->addItem(tr("深色"), LookKey(LookChoice::Dark));
    Cmb_Look->setCurrentIndex(Cmb_Look->findData(LookKey(CurrentLook())));
    Lbl_Look->setBuddy(Cmb_Look);
    connect(Cmb_Look, &QComboBox::activated, this,
            [this](int index) { ApplyLook(LookFromKey(Cmb_Look->itemData(index).toString())); });
}

void TMain::buildLanguageChoice(const QString& savedLanguage) {
    Grp_Language = Named(new QGroupBox(tr("语言"), sTabSheet2), "Grp_Language");
    // Under the network box, in the column beside the account like the look.
    Grp_Language->setGeometry(432, 261, 312, 97);
    Lbl_Language = Named(new QLabel(tr("语言："), Grp_Language), "Lbl_Language");
    Lbl_Language->setGeometry(23, 35, 121, 23);
    Cmb_Language = Named(new QComboBox(Grp_Language), "Cmb_Language");
    Cmb_Language->setGeometry(168, 32, 121, 26);
    Cmb_Language->addItem(tr("跟随系统"), QString());
    Cmb_Language->addItem(tr("中文"), LanguageKey(UiLanguage::Chinese));
    // A language's own name, in every interface, so that it is found in a foreign one.
    Cmb_Language->addItem(QStringLiteral("English"), LanguageKey(UiLanguage::English));
    Cmb_Language->setCurrentIndex(qMax(0, Cmb_Language->findData(savedLanguage)));
    Lbl_Language->setBuddy(Cmb_Language);
    // The windows are built in one language; switching under an open box or
    // menu would leave half of them in the other.
    const QString later = tr("重新启动后生效");
    Cmb_Language->setToolTip(later);
    Lbl_LanguageNote = Named(new QLabel(later, Grp_Language), "Lbl_LanguageNote");
    Lbl_LanguageNote->setGeometry(168, 62, 136, 16);
    ShowAsHint(Lbl_LanguageNote);
}

void TMain::buildNotifyChoice() {
    Grp_Notify = Named(new QGroupBox(tr("通知"), sTabSheet2), "Grp_Notify");
    // Under the language, the last of the column beside the account.
    Grp_Notify->setGeometry(432, 374, 312, 64);
    Chk_NotifyChanges =
        Named(new QCheckBox(tr("服务器状态改变时发送桌面通知"), Grp_Notify), "Chk_NotifyChanges");
    Chk_NotifyChanges->setGeometry(23, 28, 281, 25);
    Chk_NotifyChanges->setChecked(true);
    Chk_NotifyChanges->setToolTip(
        tr("每次刷新后，如有服务器停止、开始运行、新出现或不在列表中，发送一条桌面通知"));
}

void TMain::showSettingsPlace(const QString& path) {
    Lbl_SettingsPlace->setFullText(tr("配置保存在：%1").arg(QDir::toNativeSeparators(path)));
}

void TMain::offerKeyring(bool chosen) {
    Chk_PwdKeyring->setChecked(chosen);
    if (m_desktopConnected) probeKeyring();
}

void TMain::probeKeyring() {
    // The bus answers in its own time, and the window goes on meanwhile; only
    // the latest question counts when answers cross.
    const int asked = ++m_keyringProbes;
    AskKeyringReachable(Chk_PwdKeyring, [this, asked](bool reachable, const QString& why) {
        if (asked != m_keyringProbes) return;
        // Without a keyring the box cannot be ticked, but one that is ticked can
        // still be cleared, to bring the password back into the file.
        Chk_PwdKeyring->setEnabled(reachable || Chk_PwdKeyring->isChecked());
        Chk_PwdKeyring->setToolTip(reachable
                                       ? tr("保存时把密码存入系统钥匙串，配置文件中不再保存密码")
                                       : tr("%1，密码只能保存在配置文件中").arg(why));
    });
}

AccountEdit TMain::pageAccount() const {
    AccountEdit edit;
    edit.user = Edt_Usr->text();
    edit.password = Edt_Pwd->text();
    const ProxyParts proxy = SplitProxyPassword(Edt_Proxy->text().trimmed());
    edit.proxy = proxy.address;
    edit.proxyPassword = proxy.password.isEmpty() ? Edt_ProxyPwd->text() : proxy.password;
    edit.wantKeyring = Chk_PwdKeyring->isChecked();
    return edit;
}

void TMain::showAccount(const AccountLoad& account) {
    Edt_Usr->setText(account.user());
    Edt_Pwd->setText(account.password);
    Edt_Proxy->setText(account.file.proxy);
    Edt_ProxyPwd->setText(account.proxyPassword);
    offerKeyring(account.file.passwordInKeyring);
    m_pageShown = pageAccount();
}

bool TMain::pageHasEdits() const {
    const AccountEdit now = pageAccount();
    return now.user != m_pageShown.user || now.password != m_pageShown.password ||
           now.proxy != m_pageShown.proxy || now.proxyPassword != m_pageShown.proxyPassword ||
           now.wantKeyring != m_pageShown.wantKeyring;
}

void TMain::moveProxyPasswordToItsField() {
    const ProxyParts proxy = SplitProxyPassword(Edt_Proxy->text());
    if (proxy.address == Edt_Proxy->text()) return;
    Edt_Proxy->setText(proxy.address);
    if (!proxy.password.isEmpty()) Edt_ProxyPwd->setText(proxy.password);
}
