#include "app/iMain.h"

// The window's wiring: the areas built in order, what is kept between runs,
// the notice routine, and the handlers the controls call. Each area's building
// lives in its own file: MainBrowse, MainSettings, MainStatusBar, MainMenu.

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include "api/Credentials.h"
#include "app/AccountStore.h"
#include "app/AutoRefresh.h"
#include "app/PanelGrip.h"
#include "app/SettingsFollower.h"
#include "base/AccountsFile.h"
#include "base/AppInfo.h"
#include "base/AppLook.h"
#include "base/Boxes.h"
#include "base/ColumnFit.h"
#include "base/Named.h"
#include "base/NoticePanel.h"
#include "base/Notices.h"
#include "base/ProxyPassword.h"
#include "base/SettingsFile.h"
#include "base/WindowInputHold.h"
#include "base/Workers.h"
#include "inventory/RefreshWorkers.h"
#include "inventory/Selection.h"
#include "inventory/ServerAccounts.h"
#include "inventory/ServerCache.h"
#include "inventory/ServerListView.h"
#include "operations/Commands.h"
#include "operations/iOSInstall.h"

TMain* Main = nullptr;

TMain::TMain(QWidget* parent) : QMainWindow(parent) {
    Main = this;
    InstallWindowWaits();
    SetNoticeSink([this](const QString& text) { ShowMsg(text, true, tr("提示")); });
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(AppTitle() + QStringLiteral("   --   ") + MakerUrl());
    // The application's icon, drawn once at start; a window made without one draws it.
    if (QApplication::windowIcon().isNull()) setWindowIcon(AppIcon());
    setFont(MainWindowFont());
    setAutoFillBackground(true);

    sPageControl1 = Named(new QTabWidget(this), "sPageControl1");
    setCentralWidget(sPageControl1);
    // The layout and the language the user left last time, read once.
    const WindowLayout saved = LoadWindowLayout(StatePath());
    buildBrowsePage();
    buildSettingsPage(saved.language);
    buildEventsPage();
    buildStatusBar();
    buildMenu();

    Timer1 = Named(new QTimer(this), "Timer1");
    Timer1->setInterval(60000);
    connect(Timer1, &QTimer::timeout, this, &TMain::Timer1Timer);

    resize(990, 638);
    sPageControl1->setCurrentWidget(sTabSheet1);
    // The keyring box says whether it can be used by the time anyone reads it.
    connect(sPageControl1, &QTabWidget::currentChanged, this, [this] {
        if (sPageControl1->currentWidget() == sTabSheet2) connectDesktop();
    });
    m_inventoryUi.ServerList = ServerList;
    m_inventoryUi.SvrDetails = SvrDetails;
    m_inventoryUi.ListView1 = ListView1;
    m_inventoryUi.menu = {Menu_refresh, Menu_boot, Menu_reboot,
                          Menu_halt,    Menu_reos, Menu_ResetPWD};
    m_inventoryUi.serversRefreshed = [this](const std::vector<ServerChange>& changes) {
        ServersRefreshed(changes);
    };
    SetInventoryUi(&m_inventoryUi);
    restoreLayout(saved);
    FormCreate();
}

TMain::~TMain() {
    if (Main == this) {
        Main = nullptr;
        SetNoticeSink({});
        SetInventoryUi(nullptr);
    }
}

void TMain::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (!event->isAccepted()) return;
    // Only the layout: the account is saved by its own button, never at exit.
    SaveWindowLayout(StatePath(), currentLayout());
    BeginShutdown();
    // The reinstall dialog or a box may be open; the program ends with the window.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && w->isModal()) w->hide();
}

WindowLayout TMain::currentLayout() const {
    WindowLayout layout;
    layout.geometry = saveGeometry();
    layout.columnWidths = m_columnFit->wantedWidths();
    layout.sortColumn = m_sortColumn;
    layout.sortDescending = m_sortDescending;
    layout.panelWidth = m_panelWidth;
    layout.look = LookKey(CurrentLook());
    layout.language = Cmb_Language->currentData().toString();
    layout.notifyChanges = Chk_NotifyChanges->isChecked();
    return layout;
}

void TMain::restoreLayout(const WindowLayout& layout) {
    Chk_NotifyChanges->setChecked(layout.notifyChanges);
    if (!layout.geometry.isEmpty()) m_layoutRestored = restoreGeometry(layout.geometry);
    if (!layout.columnWidths.isEmpty()) m_columnFit->setWantedWidths(layout.columnWidths);
    if (layout.sortColumn >= 0) applySort(layout.sortColumn, layout.sortDescending);
    if (layout.panelWidth > 0) {
        m_panelWidth = qMax(SvrDetailsGrip->minimumWidth(), layout.panelWidth);
        SvrDetails->setFixedWidth(m_panelWidth);
    }
}

void TMain::placeOnScreen() { FitWindowOnScreen(this, !m_layoutRestored); }

void TMain::ShowMsg(const QString& str, bool showboll, const QString& title) {
    sStatusPanel0->showNotice(str);
    if (showboll) {
        // The notification area takes no more than this; cut here so what is
        // told to listeners is what the user can see.
        const QString balloonText = str.left(255);
        const QString balloonTitle = title.left(63);
        connectDesktop();
        m_lastBalloonTellsChanges = false;
        TrayIcon1->showMessage(balloonTitle, balloonText, QSystemTrayIcon::NoIcon, 10000);
        Q_EMIT balloonShown(balloonTitle, balloonText);
    }
    Q_EMIT noticePosted(str, showboll, title);
}

void TMain::connectDesktop() {
    if (m_desktopConnected) return;
    m_desktopConnected = true;
    TrayIcon1 = Named(new QSystemTrayIcon(windowIcon(), this), "TrayIcon1");
    TrayIcon1->setToolTip(trayToolTip());
    // Only a balloon that told of changed servers leads to them.
    connect(TrayIcon1, &QSystemTrayIcon::messageClicked, this, [this] {
        if (m_lastBalloonTellsChanges) showEventsPage();
    });
    TrayIcon1->show();
    probeKeyring();
}

void TMain::FormCreate() {
    const QString path = SettingsPath();
    const AccountLoad account = LoadAccountAtStart(path);
    PutAccountInUse(account);
    showAccount(account);
    updateServerCount();
    updateEmptyText();
    showSettingsPlace(path);
    // From here on the window follows the file when another program saves there.
    m_settingsFollower = new SettingsFollower(this);
    m_settingsFollower->setLoaded(path, account.file);
    m_firstInUse = account.file;
    connect(m_settingsFollower, &SettingsFollower::changedOutside, this,
            &TMain::SettingsChangedOutside);
    connect(m_settingsFollower, &SettingsFollower::accountsChangedOutside, this,
            &TMain::AccountsChangedOutside);
    showAccountChoice();
    // The list follows every change of the accounts, the page's or another program's.
    connect(this, &TMain::accountsEdited, this, &TMain::AccountsChanged);
    ServerCache.clear();
    AccountsChanged();
    AutoRefreshOn = false;
    if (account.user().isEmpty() || account.password.isEmpty()) ShowBox(tr("请设置账号信息"));
}

void TMain::sButton2Click() {
    const SettingsFollower::Hold hold(m_settingsFollower);  // the window's own save is no news
    const QString path = SettingsPath();
    const bool samePlace = path == m_settingsFollower->path();
    // Saved meanwhile by another program: the page would undo that save unasked.
    if (samePlace && m_settingsFollower->changedSinceLoad() && !AskOverwriteChangedSettings()) {
        const AccountLoad account = LoadAccountForWindow(LoadAccount(path, m_pageSection));
        if (pageIsFirst()) {
            PutAccountInUse(account);
            m_firstInUse = account.file;
        }
        showAccount(account);
        m_settingsFollower->setLoaded(path, account.file, m_pageSection);
        AccountsChanged();
        return;
    }
    moveProxyPasswordToItsField();
    AccountEdit edit = pageAccount();
    edit.section = m_pageSection;
    // Requests go with the first account; the others are used by their own rows.
    if (pageIsFirst()) {
        ApiUser.set(edit.user);
        ApiPassword.set(edit.password);
        ApiProxy.set(JoinProxyPassword(*edit.proxy, edit.proxyPassword));
    }
    updateEmptyText();
    const SaveResult result = SaveAccountFromPage(
        path, edit, samePlace ? std::optional(m_settingsFollower->loaded()) : std::nullopt);
    offerKeyring(result.passwordInKeyring);
    showSettingsPlace(path);
    if (!result.saved) return;
    if (pageIsFirst()) m_firstInUse = result.written;
    m_settingsFollower->setLoaded(path, result.written, m_pageSection);
    m_pageShown = pageAccount();
    ShowMsg(tr("配置已经保存"), true, tr("提示"));
    // The first account's name follows its user name.
    showAccountChoice();
    Q_EMIT accountsEdited();
}

void TMain::SettingsChangedOutside(const StoredAccount& now) {
    const SettingsFollower::Hold hold(m_settingsFollower);  // the keyring may be waited for
    const AccountLoad account = LoadAccountForWindow(now);
    // Requests take the account last saved, whoever saved it; the page keeps
    // what the user is typing, and 保存 asks before writing it over.
    if (pageIsFirst()) {
        PutAccountInUse(account);
        m_firstInUse = now;
    }
    updateEmptyText();
    if (pageHasEdits()) return;
    showAccount(account);
    m_settingsFollower->setLoaded(m_settingsFollower->path(), now, m_pageSection);
}

void TMain::AccountsChanged() {
    const QString path = SettingsPath();
    const QList<AccountEntry> entries = LoadAccounts(path);
    if (m_settingsFollower && m_settingsFollower->path() == path)
        m_settingsFollower->noteAccounts(entries);
    QList<ServerAccount> accounts;
    for (const AccountEntry& entry : entries) {
        ServerAccount account;
        account.name = entry.name;
        account.section = entry.section;
        account.first = entry.isFirst();
        // The first account's credentials are the ones every request took so
        // far, loaded (and their keyring troubles told) with the settings page.
        if (!account.first) {
            const AccountLoad load = CompleteFromKeyring(entry.stored);
            account.request = {load.user(), load.password, load.proxyInUse()};
        }
        accounts.append(account);
    }
    // One account (or none) before and after: the rows are that account's, as
    // they always were, whatever it is called now.
    const QList<ServerAccount>& before = ServerAccounts();
    const std::vector<int> numbers =
        before.isEmpty() || (before.size() == 1 && accounts.size() <= 1)
            ? std::vector<int>{0}
            : AccountNumbersAfter(before, accounts);
    SetServerAccounts(accounts);
    const quint64 generation = ServerCache.generation();
    // Rows of an account no longer there go; the others follow their account.
    ServerCache.renumberAccounts(numbers);
    showListAccountChoice();
    if (ServerCache.generation() != generation) RebuildServerList();
    updateServerCount();
    updateEmptyText();
}

void TMain::N5Click() { ToggleAutoRefresh({N5, sDecimalSpinEdit1, Timer1}); }

void TMain::Timer1Timer() { AutoRefreshTick(); }

void TMain::Act_RefAllServerInfoExecute() {
    if (!AnyAccountSet()) {
        ShowBox(tr("请设置账号信息"));
        return;
    }
    StartRefreshAll();
}

void TMain::Act_RefOneSvrExecute() {
    const SelectedServer server = SelectedServerOf(ServerList);
    StartRefreshOne(server.id, server.account);
}

SelectedServer TMain::selectedServer() const { return SelectedServerOf(ServerList); }

void TMain::ServerListChange() {
    // First: the handler below may wait in an error box while the selection moves on.
    m_selectionShown = selectedServer().valid;
    updateCopyEntries();
    HandleServerListChange(m_inventoryUi);
}

void TMain::ListView1Click() { OpenConsoleFromDetails(*ListView1); }

void TMain::Act_BootServerExecute() {
    StartPowerCommand(QStringLiteral("boot"), SelectedServerOf(ServerList));
}

void TMain::Menu_rebootClick() {
    StartPowerCommand(QStringLiteral("reboot"), SelectedServerOf(ServerList));
}

void TMain::Act_shutdownExecute() {
    StartPowerCommand(QStringLiteral("halt"), SelectedServerOf(ServerList));
}

void TMain::Act_ReSetRootPwdExecute() { RootPasswordCommand(SelectedServerOf(ServerList)); }

void TMain::Act_ReinstallOSExecute() {
    // Made for the first reinstall rather than at start: building it takes more
    // than a frame, which a command that waits for the provider's list hides.
    if (!OSForm) new TOSForm(this);
    ReinstallCommand(SelectedServerOf(ServerList));
}
