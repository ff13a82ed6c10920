#pragma once

// The main window. Its controls carry the names the rest of the program (and
// the tests) know them by, as objectName too. Handlers stay thin: each calls the
// code of its subsystem.

#include <vector>

#include <QMainWindow>
#include <QTimer>

#include "api/AccountSettings.h"
#include "app/WindowState.h"
#include "base/ElidedLabel.h"
#include "base/NoticePanel.h"
#include "inventory/InventoryUi.h"
#include "inventory/ServerListView.h"

class ChangeNotices;
class ColumnFit;
class PanelGrip;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QToolButton;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QSystemTrayIcon;
class QTabWidget;
class QTableView;
class QTableWidget;
class ServerEventFilter;
class ServerEventModel;
struct ServerChange;
class ServerListView;
class SettingsFollower;

class TMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TMain(QWidget* parent = nullptr);
    ~TMain() override;

    // The one notice routine: status panel 0 and, when asked, a tray balloon.
    void ShowMsg(const QString& str, bool showboll, const QString& title);

    QString statusText() const;

    // The tray icon and whether the system keyring can be offered. Both ask the
    // desktop's session bus, which takes a while to answer or to be found
    // missing, so they come after the first paint (or the first time either is
    // needed). Calling it again does nothing.
    void connectDesktop();

    QTabWidget* sPageControl1 = nullptr;
    QWidget* sTabSheet1 = nullptr;
    ServerListView* ServerList = nullptr;
    QWidget* SvrDetails = nullptr;
    QTableWidget* ListView1 = nullptr;
    QWidget* sTabSheet2 = nullptr;
    QGroupBox* sGroupBox2 = nullptr;
    QLabel* sLabel3 = nullptr;
    QLineEdit* Edt_Usr = nullptr;
    QLabel* sLabel4 = nullptr;
    QLineEdit* Edt_Pwd = nullptr;
    QPushButton* sButton2 = nullptr;
    QCheckBox* Chk_PwdKeyring = nullptr;  // keep the password in the system keyring
    // Which account the fields above edit, under their box: the choice only
    // with several accounts; adding one is always offered.
    QLabel* Lbl_Account = nullptr;
    QComboBox* Cmb_Account = nullptr;
    QPushButton* Btn_AddAccount = nullptr;
    QPushButton* Btn_RenameAccount = nullptr;
    QPushButton* Btn_RemoveAccount = nullptr;
    ElidedLabel* Lbl_SettingsPlace = nullptr;  // where the settings are kept
    // The look: standard, the desktop's, or dark; kept with the window's layout.
    QGroupBox* Grp_Look = nullptr;
    QLabel* Lbl_Look = nullptr;
    QComboBox* Cmb_Look = nullptr;
    QGroupBox* sGroupBox1 = nullptr;
    // The network: a proxy for this account, saved with it (empty: the environment's).
    QGroupBox* Grp_Network = nullptr;
    QLabel* Lbl_Proxy = nullptr;
    QLineEdit* Edt_Proxy = nullptr;  // the address, shown without its password
    QLabel* Lbl_ProxyPwd = nullptr;
    QLineEdit* Edt_ProxyPwd = nullptr;  // the proxy's password, masked like the account's
    // The interface's language from the next start on: the system's, Chinese or
    // English; kept with the window's layout.
    QGroupBox* Grp_Language = nullptr;
    QLabel* Lbl_Language = nullptr;
    QComboBox* Cmb_Language = nullptr;
    QLabel* Lbl_LanguageNote = nullptr;
    // Whether a refresh that finds servers changed tells the desktop; kept
    // with the window's layout.
    QGroupBox* Grp_Notify = nullptr;
    QCheckBox* Chk_NotifyChanges = nullptr;
    // The events page: the changes the refreshes of this run found.
    QWidget* sTabSheet3 = nullptr;
    QLineEdit* Edt_EventFilter = nullptr;
    QLabel* sLabelEventCount = nullptr;
    QTableView* EventList = nullptr;
    QMenu* EventMenu = nullptr;
    QAction* Menu_copyEvents = nullptr;  // the selected events (also Ctrl+C on them)
    // Gives up a running refresh of the whole list (also Esc on the list).
    QToolButton* CancelRefresh = nullptr;
    QAction* Act_CancelRefreshAll = nullptr;
    QLabel* sLabel2 = nullptr;
    QSpinBox* sDecimalSpinEdit1 = nullptr;
    QStatusBar* sStatusBar1 = nullptr;
    NoticePanel* sStatusPanel0 = nullptr;
    QLabel* sWebLabel1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QObject* ActionList1 = nullptr;
    QSystemTrayIcon* TrayIcon1 = nullptr;
    QTimer* Timer1 = nullptr;

    // Popup entries, in menu order.
    QAction* Menu_refresh = nullptr;
    QAction* Menu_boot = nullptr;
    QAction* Menu_reboot = nullptr;
    QAction* Menu_halt = nullptr;
    QAction* Menu_reos = nullptr;
    QAction* Menu_ResetPWD = nullptr;
    QAction* N10 = nullptr;
    QAction* N5 = nullptr;
    QAction* N4 = nullptr;
    QAction* N1 = nullptr;
    // Copy commands, after the entries above.
    QAction* N11 = nullptr;
    QAction* Menu_copyIP = nullptr;
    QAction* Menu_copyID = nullptr;
    QAction* Menu_copyName = nullptr;
    // With several accounts only: the name of the server's account.
    QAction* Menu_copyAccount = nullptr;
    // A terminal with ssh to root at the server's first address.
    QAction* Menu_ssh = nullptr;
    // Saves the servers shown as CSV or JSON, last in the menu.
    QAction* N12 = nullptr;
    QAction* Menu_export = nullptr;

    // Above the list: the filter and how many servers it shows.
    QLineEdit* Edt_Filter = nullptr;
    // Beside the filter, with several accounts only: every account's servers or one's.
    QComboBox* Cmb_ListAccount = nullptr;
    QLabel* sLabelCount = nullptr;
    // Ctrl+F: to the filter.
    QAction* Key_Filter = nullptr;
    // The menu key and Shift+F10 on the list: the popup at the selected row.
    QAction* Key_PopupMenu = nullptr;
    // Busy indicator in the status bar while a refresh-all runs.
    QProgressBar* RefreshProgress = nullptr;
    // The details panel's left edge, dragged to change its width.
    PanelGrip* SvrDetailsGrip = nullptr;
    // A right-click on a row of the details list.
    QMenu* DetailsMenu = nullptr;
    QAction* DetailsCopy = nullptr;

    // The actions the entries invoke.
    QAction* Act_RefAllServerInfo = nullptr;
    QAction* Act_RefOneSvr = nullptr;
    QAction* Act_BootServer = nullptr;
    QAction* Act_shutdown = nullptr;
    QAction* Act_ReinstallOS = nullptr;
    QAction* Act_ReSetRootPwd = nullptr;

    // The accounts of the settings file, loaded again: the list, its account
    // column and choice, and every later request follow them. Called at start,
    // after a save, when the file changed outside, and after an account was
    // added, renamed or removed.
    void AccountsChanged();

    // Handlers.
    void FormCreate();
    void sButton2Click();
    // The settings file now holds another account, saved by another program.
    void SettingsChangedOutside(const StoredAccount& now);
    // The accounts of the settings page (MainAccounts.cpp).
    void AddAccountClick();
    void RenameAccountClick();
    void RemoveAccountClick();
    void Cmb_AccountActivated(int index);
    // The section of the account the settings page shows.
    QString pageSection() const { return m_pageSection; }
    void N5Click();
    void Act_RefAllServerInfoExecute();
    void Act_RefOneSvrExecute();
    void ServerListChange();
    void ListView1Click();
    void Act_BootServerExecute();
    void Menu_rebootClick();
    void Act_shutdownExecute();
    void Act_ReSetRootPwdExecute();
    void Act_ReinstallOSExecute();
    // After the cache took a refresh's answer: its changes, if any.
    void ServersRefreshed(const std::vector<ServerChange>& changes);
    // The window in front, on the events page (a notification was opened).
    void showEventsPage();
    ServerEventModel* serverEvents() const { return m_events; }
    // What the tray icon's tooltip says now (with or without a tray).
    QString trayToolTip() const;

    // The server the commands work on: the selected row of the list.
    SelectedServer selectedServer() const;
    // Opens the popup menu at the selected row (at the list's top without one).
    void popupMenuAtSelection();
    // The layout as it would be saved now.
    WindowLayout currentLayout() const;
    // No larger than the screen's available area and wholly on it; centred
    // unless the place came from the state file.
    void placeOnScreen();
    // True when the size and place came from the state file.
    bool layoutRestored() const { return m_layoutRestored; }
    int detailsPanelWidth() const { return m_panelWidth; }
    ColumnFit* serverColumnFit() const { return m_columnFit; }

Q_SIGNALS:
    // Every notice, in order; tests and tools listen here.
    void noticePosted(const QString& str, bool showboll, const QString& title);
    // Each tray balloon as it was handed to the tray, cut as the tray cuts it
    // (the tray may be missing, as on a test display).
    void balloonShown(const QString& title, const QString& text);
    // A balloon that tells of changed servers, shown when the desktop has no
    // notification service; never a notice.
    void changeBalloonShown(const QString& title, const QString& text);
    // The settings page (or another program) added, renamed, removed or saved an
    // account: whatever lists the accounts reads them again.
    void accountsEdited();

protected:
    // Closing ends the program at once in every state: requests in flight are
    // aborted (a wait for the OS list included) and no box opens any more. The
    // window's layout is kept for the next start.
    void closeEvent(QCloseEvent* event) override;

private:
    // The wiring (iMain.cpp): the layout kept between runs, the timer's tick.
    void restoreLayout(const WindowLayout& layout);
    void Timer1Timer();

    // The browse page (MainBrowse.cpp): filter, list, details panel.
    void buildBrowsePage();
    void updateServerCount();
    void updateEmptyText();
    void showListAccountChoice();
    void chooseListAccount();
    void sortByHeader(int column);
    void applySort(int column, bool descending);
    void updateNeededWidths();
    void copyFromDetails(int row);
    // A filter's clear button, made when the first text is typed.
    void offerClearButton(QLineEdit* edit);

    // The settings page (MainSettings.cpp): account, keyring, proxy, look, language.
    void buildSettingsPage(const QString& savedLanguage);
    void buildLookChoice();
    void buildLanguageChoice(const QString& savedLanguage);
    void buildNotifyChoice();
    void showSettingsPlace(const QString& path);
    void offerKeyring(bool chosen);
    void probeKeyring();
    // The account as the settings page holds it, a password typed into the
    // proxy's address taken out.
    AccountEdit pageAccount() const;
    void showAccount(const AccountLoad& account);
    bool pageHasEdits() const;
    void moveProxyPasswordToItsField();
    // The accounts of the page (MainAccounts.cpp).
    void buildAccountChoice();
    void placeAccountChoice();  // under the account's box, once its size is known
    void showAccountChoice();
    // Fills the page with the account of that section, read afresh.
    void showPageAccount(const QString& section);
    bool pageIsFirst() const { return m_pageSection == FirstAccountSection; }
    // What changed outside among the accounts: the choice, and the first
    // account's use while the page shows another.
    void AccountsChangedOutside();

    // The events page (MainEvents.cpp): the events, their filter and copy; the
    // notification and the tray's count after a refresh.
    void buildEventsPage();
    void updateEventCount();
    void copySelectedEvents();
    int serversNotRunning() const;
    void updateTrayToolTip();
    void showChangeBalloon(const QString& title, const QString& text);

    // The status bar (MainStatusBar.cpp): notices, refresh-all progress, maker's link.
    void buildStatusBar();

    // The popup menu (MainMenu.cpp): actions, entries, shortcuts.
    void buildMenu();
    void buildCopyEntries();
    void buildShortcuts();
    void updateCopyEntries();

    // What the inventory and the server commands may touch of this window.
    InventoryUi m_inventoryUi;
    bool m_desktopConnected = false;
    bool m_layoutRestored = false;
    // The browse page.
    int m_panelWidth = 300;
    int m_sortColumn = -1;
    bool m_sortDescending = false;
    int m_detailsMenuRow = -1;
    bool m_selectionShown = false;
    ColumnFit* m_columnFit = nullptr;
    QTimer m_widthsTimer;  // measures the widest texts once after a burst of changes
    // The settings page.
    int m_keyringProbes = 0;
    SettingsFollower* m_settingsFollower = nullptr;
    AccountEdit m_pageShown;  // what the settings page showed after its last load or save
    // The events page.
    ServerEventModel* m_events = nullptr;
    ServerEventFilter* m_eventFilter = nullptr;
    ChangeNotices* m_changeNotices = nullptr;
    int m_notRunning = -1;  // -1 before the first refresh
    bool m_lastBalloonTellsChanges = false;
    QString m_pageSection = FirstAccountSection;  // the account the page shows
    StoredAccount m_firstInUse;                   // the first account as requests take it
};

// The one main window, from its creation to exit.
extern TMain* Main;
