#include "app/iMain.h"

#include <limits>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "api/Credentials.h"
#include "app/AccountStore.h"
#include "app/AutoRefresh.h"
#include "app/PanelGrip.h"
#include "app/SettingsFollower.h"
#include "base/AppInfo.h"
#include "base/AppLook.h"
#include "base/Boxes.h"
#include "base/CaptionFit.h"
#include "base/ClickOpensUrl.h"
#include "base/ColumnFit.h"
#include "base/CutTextTips.h"
#include "base/KeyFilters.h"
#include "base/Keyring.h"
#include "base/Named.h"
#include "base/NoticePanel.h"
#include "base/Notices.h"
#include "base/ProxyPassword.h"
#include "base/SettingsFile.h"
#include "base/StatusImages.h"
#include "base/Translations.h"
#include "base/WindowInputHold.h"
#include "base/WorkInProgress.h"
#include "base/Workers.h"
#include "inventory/ListExport.h"
#include "inventory/RefreshWorkers.h"
#include "inventory/Selection.h"
#include "inventory/ServerCache.h"
#include "inventory/ServerCopy.h"
#include "inventory/ServerDetails.h"
#include "inventory/ServerListProxy.h"
#include "inventory/ServerListView.h"
#include "operations/Commands.h"
#include "operations/iOSInstall.h"

TMain* Main = nullptr;

namespace {

// A small line under a field that qualifies it: smaller than the captions and
// set back from them, in every look.
void ShowAsHint(QLabel* label) {
    QFont small = label->font();
    small.setPixelSize(12);
    label->setFont(small);
    label->setForegroundRole(QPalette::PlaceholderText);
}

constexpr int kNameColumnMinimum = 80;
constexpr int kAddressColumnMinimum = 90;
constexpr int kLastColumnsMinimum = 34;  // when even the name and address are at their least
constexpr int kPanelMinimum = 220;
constexpr int kListKeeps = 260;  // what the list keeps when the panel is dragged wide

}  // namespace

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

void TMain::buildBrowsePage() {
    sTabSheet1 = Named(new QWidget, "sTabSheet1");
    sPageControl1->addTab(sTabSheet1, tr("浏览"));
    auto* row = new QHBoxLayout(sTabSheet1);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The list with its filter above it; the details panel beside both.
    auto* listColumn = new QWidget(sTabSheet1);
    auto* column = new QVBoxLayout(listColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* filterBar = new QHBoxLayout;
    filterBar->setContentsMargins(4, 4, 8, 4);
    filterBar->setSpacing(8);
    Edt_Filter = Named(new QLineEdit, "Edt_Filter");
    Edt_Filter->setAccessibleName(tr("筛选"));
    Edt_Filter->setPlaceholderText(tr("筛选：编号、名称或IP (Ctrl+F)"));
    // Read after the name; without it the placeholder would be, name and all.
    Edt_Filter->setAccessibleDescription(tr("编号、名称或IP (Ctrl+F)"));
    // The clear button shows only while there is text, so it is made with the
    // first text: its icon costs a look through the icon theme at start-up.
    connect(
        Edt_Filter, &QLineEdit::textChanged, Edt_Filter,
        [edit = Edt_Filter] {
            edit->setClearButtonEnabled(true);
            // The button shows its action: named, it is read and hovered by name.
            for (auto* button : edit->findChildren<QToolButton*>())
                if (QAction* clear = button->defaultAction()) clear->setText(tr("清除筛选"));
        },
        Qt::SingleShotConnection);
    Edt_Filter->setMaximumWidth(360);
    Edt_Filter->installEventFilter(new EscClearsEdit(Edt_Filter));
    SetBlackOnWhite(Edt_Filter);
    filterBar->addWidget(Edt_Filter, 1);
    sLabelCount = Named(new QLabel, "sLabelCount");
    filterBar->addWidget(sLabelCount);
    filterBar->addStretch(1);
    column->addLayout(filterBar);

    ServerList = Named(new ServerListView(listColumn), "ServerList");
    ServerList->setContextMenuPolicy(Qt::CustomContextMenu);
    column->addWidget(ServerList, 1);
    row->addWidget(listColumn, 1);

    ServerListProxy* proxy = ServerList->listProxy();
    connect(Edt_Filter, &QLineEdit::textChanged, proxy, &ServerListProxy::setFilterText);
    connect(proxy, &ServerListProxy::shownChanged, this, [this] {
        updateServerCount();
        updateEmptyText();
        // A filter that hides the selected row drops the selection without the
        // view telling of it: the window follows as for any lost selection.
        if (m_selectionShown && !selectedServer().valid) ServerListChange();
    });
    connect(&Work(), &WorkInProgress::refreshAllChanged, this, &TMain::updateEmptyText);
    // A click on a column header sorts by it, a second the other way round, a
    // third gives back the provider's order.
    QHeaderView* header = ServerList->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    connect(header, &QHeaderView::sectionClicked, this, &TMain::sortByHeader);
    if (InstalledLanguage() != UiLanguage::Chinese) ServerList->fitColumnsToCaptions();

    // The name column gives up width first when the details panel opens, then
    // the address, then the others, so the status column stays in view. Spare
    // room goes to a cut address (a cut name shows whole in its tooltip).
    m_columnFit = new ColumnFit(ServerList,
                                {{1, kNameColumnMinimum},
                                 {2, kAddressColumnMinimum},
                                 {3, kLastColumnsMinimum + 30},
                                 {0, kLastColumnsMinimum + 30},
                                 {2, kLastColumnsMinimum},
                                 {3, kLastColumnsMinimum},
                                 {0, kLastColumnsMinimum}},
                                {2});
    // Below the style's minimum, so that the narrowest list the grip allows
    // still has room for every column.
    header->setMinimumSectionSize(kLastColumnsMinimum - 4);
    // Measured at the next turn of the event loop, once for a burst of changes:
    // a walk over every row is not added to the step that changed them.
    m_widthsTimer.setSingleShot(true);
    m_widthsTimer.setInterval(0);
    connect(&m_widthsTimer, &QTimer::timeout, this, &TMain::updateNeededWidths);
    connect(ServerList, &ServerListView::textsChanged, &m_widthsTimer, qOverload<>(&QTimer::start));
    ServerList->setAccessibleName(tr("服务器列表"));
    ShowCutTextInTooltips(ServerList);

    SvrDetails = Named(new QWidget(sTabSheet1), "SvrDetails");
    auto* panel = new QHBoxLayout(SvrDetails);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    // The grip is part of the panel's width, so opening the panel still takes
    // exactly that width from the list.
    SvrDetailsGrip = Named(new PanelGrip(SvrDetails, kPanelMinimum, kListKeeps), "SvrDetailsGrip");
    panel->addWidget(SvrDetailsGrip);
    // Made inside the panel, so that it is measured in the window's font only.
    ListView1 = Named(new QTableWidget(SvrDetails), "ListView1");
    SetupDetailsList(ListView1);
    ListView1->setAccessibleName(tr("服务器详情"));
    ShowCutTextInTooltips(ListView1);
    panel->addWidget(ListView1);
    SvrDetails->setFixedWidth(300);
    SvrDetails->hide();
    row->addWidget(SvrDetails);
    connect(SvrDetailsGrip, &PanelGrip::panelWidthChanged, this,
            [this](int width) { m_panelWidth = width; });

    DetailsMenu = Named(new QMenu(this), "DetailsMenu");
    DetailsMenu->setFont(font());
    DetailsCopy = Named(DetailsMenu->addAction(tr("复制")), "DetailsCopy");
    connect(DetailsCopy, &QAction::triggered, this, [this] { copyFromDetails(m_detailsMenuRow); });
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex index = ListView1->indexAt(pos);
        if (!index.isValid()) return;
        m_detailsMenuRow = index.row();
        DetailsMenu->popup(ListView1->viewport()->mapToGlobal(pos));
    });

    connect(ServerList, &ServerListView::serverSelectionChanged, this, &TMain::ServerListChange);
    connect(ServerList, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopupMenu1->popup(ServerList->viewport()->mapToGlobal(pos));
    });
    connect(ListView1, &QTableWidget::itemClicked, this, &TMain::ListView1Click);
}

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
    // Translated captions may need more room than the places drawn for the
    // Chinese ones; the Chinese page keeps its drawn places exactly.
    if (InstalledLanguage() != UiLanguage::Chinese) FitCaptions(sTabSheet2);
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

void TMain::updateNeededWidths() { m_columnFit->setNeededWidths(ServerList->neededWidths()); }

void TMain::placeOnScreen() {
    QScreen* screen = this->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // The frame is known only once the window system has one; before, it is
    // taken as nothing, and the first show corrects the place.
    const QSize frameExtra = frameGeometry().size() - geometry().size();
    const QRect fitted = FitFrameOnScreen(QRect(frameGeometry().topLeft(), size() + frameExtra),
                                          screen->availableGeometry(), !m_layoutRestored);
    resize(fitted.size() - frameExtra);
    move(fitted.topLeft());
}

void TMain::showSettingsPlace(const QString& path) {
    Lbl_SettingsPlace->setFullText(tr("配置保存在：%1").arg(QDir::toNativeSeparators(path)));
}

void TMain::connectDesktop() {
    if (m_desktopConnected) return;
    m_desktopConnected = true;
    TrayIcon1 = Named(new QSystemTrayIcon(windowIcon(), this), "TrayIcon1");
    TrayIcon1->setToolTip(AppTitle());
    TrayIcon1->show();
    probeKeyring();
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

void TMain::buildStatusBar() {
    sStatusBar1 = Named(new QStatusBar, "sStatusBar1");
    sStatusBar1->setSizeGripEnabled(false);
    sStatusBar1->setFixedHeight(StatusBarHeight());
    setStatusBar(sStatusBar1);

    sStatusPanel0 = Named(new NoticePanel, "sStatusPanel0");
    sStatusBar1->addWidget(sStatusPanel0);

    RefreshProgress = Named(new QProgressBar, "RefreshProgress");
    RefreshProgress->setAccessibleName(tr("正在刷新"));
    RefreshProgress->setToolTip(tr("正在刷新全部服务器信息…"));
    RefreshProgress->setRange(0, 0);  // no steps to count: a busy indicator
    RefreshProgress->setTextVisible(false);
    // With the cancel button beside it, as wide as the bar alone once was: the
    // maker's link keeps its room.
    RefreshProgress->setFixedSize(76, 12);
    RefreshProgress->setVisible(Work().refreshingAll());
    sStatusBar1->addWidget(RefreshProgress);
    connect(&Work(), &WorkInProgress::refreshAllChanged, RefreshProgress, &QWidget::setVisible);
    CancelRefresh = Named(new QToolButton, "CancelRefresh");
    CancelRefresh->setText(tr("取消"));
    CancelRefresh->setToolTip(tr("取消刷新全部服务器信息（Esc）"));
    CancelRefresh->setAutoRaise(true);
    CancelRefresh->setFixedHeight(StatusBarHeight() - 2);
    // Sized to its word when first shown: measuring it now would load its font
    // before the window's first paint, for a button a start does not show.
    const auto showCancel = [this](bool shown) {
        if (shown) CancelRefresh->setFixedWidth(std::max(40, CancelRefresh->sizeHint().width()));
        CancelRefresh->setVisible(shown);
    };
    showCancel(Work().refreshingAll());
    sStatusBar1->addWidget(CancelRefresh);
    connect(&Work(), &WorkInProgress::refreshAllChanged, CancelRefresh, showCancel);
    connect(CancelRefresh, &QToolButton::clicked, this, [] { Work().cancelRefreshAll(); });

    const QString maker = MakerUrl();
    sWebLabel1 = Named(new QLabel, "sWebLabel1");
    sWebLabel1->setText(QString(10, u' ') + QStringLiteral("Tessmar: ") + maker +
                        QString(10, u' ') + tr("精选极品性价比服务器") + QString(6, u' '));
    sWebLabel1->setToolTip(tr("服务器专家：Tessmar  %1\n低价 + 高质量 + 极速 + 大带宽").arg(maker));
    sWebLabel1->setFont(WebLabelFont(sWebLabel1->text()));
    sWebLabel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sWebLabel1->setMinimumWidth(452);
    sWebLabel1->setCursor(Qt::PointingHandCursor);
    new ClickOpensUrl(sWebLabel1, QUrl(maker));
    sStatusBar1->addPermanentWidget(sWebLabel1);
}

void TMain::buildMenu() {
    ActionList1 = Named(new QObject(this), "ActionList1");
    auto action = [this](const char* name, const QString& caption) {
        auto* a = Named(new QAction(caption, ActionList1), name);
        return a;
    };
    Act_RefAllServerInfo = action("Act_RefAllServerInfo", tr("立刻刷新全部"));
    Act_RefOneSvr = action("Act_RefOneSvr", tr("操作--刷新"));
    Act_BootServer = action("Act_BootServer", tr("操作--启动"));
    Act_shutdown = action("Act_shutdown", tr("操作--关机"));
    Act_ReinstallOS = action("Act_ReinstallOS", tr("操作--重装系统"));
    Act_ReSetRootPwd = action("Act_ReSetRootPwd", tr("操作--重设Root密码"));
    connect(Act_RefAllServerInfo, &QAction::triggered, this, &TMain::Act_RefAllServerInfoExecute);
    connect(Act_RefOneSvr, &QAction::triggered, this, &TMain::Act_RefOneSvrExecute);
    connect(Act_BootServer, &QAction::triggered, this, &TMain::Act_BootServerExecute);
    connect(Act_shutdown, &QAction::triggered, this, &TMain::Act_shutdownExecute);
    connect(Act_ReinstallOS, &QAction::triggered, this, &TMain::Act_ReinstallOSExecute);
    connect(Act_ReSetRootPwd, &QAction::triggered, this, &TMain::Act_ReSetRootPwdExecute);

    PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
    PopupMenu1->setFont(font());
    // An entry bound to an action starts with its caption but keeps its own
    // enabled and visible state, so the selection can change one without the other.
    auto entry = [this](const char* name, QAction* invokes, const QString& caption) {
        QAction* e = Named(PopupMenu1->addAction(invokes ? invokes->text() : caption), name);
        if (invokes) connect(e, &QAction::triggered, invokes, &QAction::trigger);
        return e;
    };
    Menu_refresh = entry("Menu_refresh", Act_RefOneSvr, {});
    Menu_boot = entry("Menu_boot", Act_BootServer, {});
    Menu_reboot = entry("Menu_reboot", nullptr, tr("操作--重启"));
    Menu_halt = entry("Menu_halt", Act_shutdown, {});
    Menu_reos = entry("Menu_reos", Act_ReinstallOS, {});
    Menu_ResetPWD = entry("Menu_ResetPWD", Act_ReSetRootPwd, {});
    N10 = Named(PopupMenu1->addSeparator(), "N10");
    N5 = entry("N5", nullptr, tr("开始自动刷新"));
    N4 = Named(PopupMenu1->addSeparator(), "N4");
    N1 = entry("N1", Act_RefAllServerInfo, {});
    connect(Menu_reboot, &QAction::triggered, this, &TMain::Menu_rebootClick);
    connect(N5, &QAction::triggered, this, &TMain::N5Click);

    for (QAction* e : {Menu_refresh, Menu_boot, Menu_reboot, Menu_halt, Menu_reos, Menu_ResetPWD})
        e->setEnabled(false);
    Menu_boot->setVisible(false);

    buildCopyEntries();
    buildShortcuts();
}

void TMain::buildCopyEntries() {
    N11 = Named(PopupMenu1->addSeparator(), "N11");
    const struct {
        const char* name;
        const char* caption;
        CopyField field;
    } copies[] = {{"Menu_copyIP", QT_TR_NOOP("复制IP"), CopyField::Address},
                  {"Menu_copyID", QT_TR_NOOP("复制编号"), CopyField::Id},
                  {"Menu_copyName", QT_TR_NOOP("复制名称"), CopyField::Name}};
    for (const auto& c : copies) {
        QAction* e = Named(PopupMenu1->addAction(tr(c.caption)), c.name);
        e->setEnabled(false);
        const CopyField field = c.field;
        connect(e, &QAction::triggered, this, [this, field] {
            const SelectedServer server = selectedServer();
            if (server.valid) QGuiApplication::clipboard()->setText(CopyTextOf(server, field));
        });
    }
    Menu_copyIP = PopupMenu1->findChild<QAction*>(QStringLiteral("Menu_copyIP"));
    Menu_copyID = PopupMenu1->findChild<QAction*>(QStringLiteral("Menu_copyID"));
    Menu_copyName = PopupMenu1->findChild<QAction*>(QStringLiteral("Menu_copyName"));

    N12 = Named(PopupMenu1->addSeparator(), "N12");
    Menu_export = Named(PopupMenu1->addAction(tr("导出列表…")), "Menu_export");
    connect(Menu_export, &QAction::triggered, this, [this] { ExportServerList(ServerList); });
}

void TMain::buildShortcuts() {
    // Shortcuts live on the menu entries, so the menu shows them and an entry's
    // own enabled state decides whether its key works.
    auto keys = [](QAction* entry, const QList<QKeySequence>& sequences, QWidget* scope,
                   Qt::ShortcutContext context) {
        entry->setShortcuts(sequences);
        entry->setShortcutContext(context);
        entry->setShortcutVisibleInContextMenu(true);
        scope->addAction(entry);
    };
    keys(N1, {QKeySequence(Qt::Key_F5)}, this, Qt::WindowShortcut);
    keys(Menu_refresh, {QKeySequence(Qt::CTRL | Qt::Key_R)}, this, Qt::WindowShortcut);
    // On the list only: elsewhere Ctrl+C copies the text of an edit as usual.
    keys(Menu_copyIP, {QKeySequence::Copy}, ServerList, Qt::WidgetWithChildrenShortcut);
    ServerList->installEventFilter(new CopyKeyOnlyThroughEntry(ServerList));

    Key_Filter = Named(new QAction(this), "Key_Filter");
    Key_Filter->setShortcut(QKeySequence::Find);
    Key_Filter->setShortcutContext(Qt::WindowShortcut);
    addAction(Key_Filter);
    connect(Key_Filter, &QAction::triggered, this, [this] {
        sPageControl1->setCurrentWidget(sTabSheet1);
        Edt_Filter->setFocus(Qt::ShortcutFocusReason);
        Edt_Filter->selectAll();
    });

    Key_PopupMenu = Named(new QAction(this), "Key_PopupMenu");
    Key_PopupMenu->setShortcuts(
        {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)});
    Key_PopupMenu->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    ServerList->addAction(Key_PopupMenu);
    connect(Key_PopupMenu, &QAction::triggered, this, &TMain::popupMenuAtSelection);

    // Esc on the list gives up a running refresh-all; otherwise the key is the
    // list's as before (the action is disabled, so the key passes through).
    Act_CancelRefreshAll = Named(new QAction(this), "Act_CancelRefreshAll");
    Act_CancelRefreshAll->setShortcut(QKeySequence(Qt::Key_Escape));
    Act_CancelRefreshAll->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    Act_CancelRefreshAll->setEnabled(Work().refreshingAll());
    ServerList->addAction(Act_CancelRefreshAll);
    connect(&Work(), &WorkInProgress::refreshAllChanged, Act_CancelRefreshAll,
            &QAction::setEnabled);
    connect(Act_CancelRefreshAll, &QAction::triggered, this, [] { Work().cancelRefreshAll(); });
}

void TMain::sortByHeader(int column) {
    if (column != m_sortColumn)
        applySort(column, false);
    else if (!m_sortDescending)
        applySort(column, true);
    else
        applySort(-1, false);
}

void TMain::applySort(int column, bool descending) {
    m_sortColumn = column;
    m_sortDescending = column >= 0 && descending;
    const Qt::SortOrder order = m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder;
    ServerList->header()->setSortIndicator(column, order);
    ServerList->listProxy()->sortRows(column, order);
}

void TMain::updateServerCount() {
    const ServerListProxy* proxy = ServerList->listProxy();
    const int all = proxy->allServers();
    sLabelCount->setText(proxy->filterText().isEmpty()
                             ? tr("共 %1 台").arg(all)
                             : tr("显示 %1 / %2 台").arg(proxy->shownServers()).arg(all));
}

void TMain::updateEmptyText() {
    QString text;
    if (Work().refreshingAll())
        text = tr("正在刷新…");
    else if (ApiUser.isEmpty() || ApiPassword.isEmpty())
        text = tr("请先在“配置”页填写账号和密码");
    else if (ServerList->listProxy()->allServers() == 0)
        text = tr("按 F5 或右键选择“立刻刷新全部”加载服务器");
    else
        text = tr("没有符合筛选条件的服务器");
    ServerList->setEmptyText(text);
}

SelectedServer TMain::selectedServer() const { return SelectedServerOf(ServerList); }

void TMain::updateCopyEntries() {
    const SelectedServer server = selectedServer();
    // A row of an unknown kind shows nothing that could be copied.
    const bool on = server.valid && server.group != GroupNone;
    for (QAction* e : {Menu_copyIP, Menu_copyID, Menu_copyName}) e->setEnabled(on);
}

void TMain::popupMenuAtSelection() {
    QPoint at(4, 4);
    const QModelIndexList rows = ServerList->selectionModel()->selectedRows();
    if (!rows.isEmpty()) {
        const QRect rect = ServerList->visualRect(rows.first());
        if (rect.isValid() && ServerList->viewport()->rect().intersects(rect))
            at = QPoint(rect.left() + 16, rect.bottom());
    }
    PopupMenu1->popup(ServerList->viewport()->mapToGlobal(at));
}

void TMain::copyFromDetails(int row) {
    const QTableWidgetItem* value = row >= 0 ? ListView1->item(row, 1) : nullptr;
    if (value) QGuiApplication::clipboard()->setText(value->text());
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
    return layout;
}

void TMain::restoreLayout(const WindowLayout& layout) {
    if (!layout.geometry.isEmpty()) m_layoutRestored = restoreGeometry(layout.geometry);
    if (!layout.columnWidths.isEmpty()) m_columnFit->setWantedWidths(layout.columnWidths);
    if (layout.sortColumn >= 0) applySort(layout.sortColumn, layout.sortDescending);
    if (layout.panelWidth > 0) {
        m_panelWidth = qMax(kPanelMinimum, layout.panelWidth);
        SvrDetails->setFixedWidth(m_panelWidth);
    }
}

QString TMain::statusText() const { return sStatusPanel0->text(); }

void TMain::ShowMsg(const QString& str, bool showboll, const QString& title) {
    sStatusPanel0->showNotice(str);
    if (showboll) {
        // The notification area takes no more than this; cut here so what we
        // record is what the user can see.
        m_balloonText = str.left(255);
        m_balloonTitle = title.left(63);
        ++m_balloonCount;
        connectDesktop();
        TrayIcon1->showMessage(m_balloonTitle, m_balloonText, QSystemTrayIcon::NoIcon, 10000);
    }
    Q_EMIT noticePosted(str, showboll, title);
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
    connect(m_settingsFollower, &SettingsFollower::changedOutside, this,
            &TMain::SettingsChangedOutside);
    ServerCache.clear();
    AutoRefreshOn = false;
    if (account.user().isEmpty() || account.password.isEmpty()) ShowBox(tr("请设置账号信息"));
}

void TMain::sButton2Click() {
    const SettingsFollower::Hold hold(m_settingsFollower);  // the window's own save is no news
    const QString path = SettingsPath();
    const bool samePlace = path == m_settingsFollower->path();
    // Saved meanwhile by another program: the page would undo that save unasked.
    if (samePlace && m_settingsFollower->changedSinceLoad() && !AskOverwriteChangedSettings()) {
        const AccountLoad account = LoadAccountForWindow(LoadAccount(path));
        PutAccountInUse(account);
        showAccount(account);
        m_settingsFollower->setLoaded(path, account.file);
        updateEmptyText();
        return;
    }
    moveProxyPasswordToItsField();
    const AccountEdit edit = pageAccount();
    ApiUser.set(edit.user);
    ApiPassword.set(edit.password);
    ApiProxy.set(JoinProxyPassword(*edit.proxy, edit.proxyPassword));
    updateEmptyText();
    const SaveResult result = SaveAccountFromPage(
        path, edit, samePlace ? std::optional(m_settingsFollower->loaded()) : std::nullopt);
    offerKeyring(result.passwordInKeyring);
    showSettingsPlace(path);
    if (!result.saved) return;
    m_settingsFollower->setLoaded(path, result.written);
    m_pageShown = pageAccount();
    ShowMsg(tr("配置已经保存"), true, tr("提示"));
}

void TMain::SettingsChangedOutside(const StoredAccount& now) {
    const SettingsFollower::Hold hold(m_settingsFollower);  // the keyring may be waited for
    const AccountLoad account = LoadAccountForWindow(now);
    // Requests take the account last saved, whoever saved it; the page keeps
    // what the user is typing, and 保存 asks before writing it over.
    PutAccountInUse(account);
    updateEmptyText();
    if (pageHasEdits()) return;
    showAccount(account);
    m_settingsFollower->setLoaded(m_settingsFollower->path(), now);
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

void TMain::N5Click() { ToggleAutoRefresh({N5, sDecimalSpinEdit1, Timer1}); }

void TMain::Timer1Timer() { AutoRefreshTick(); }

void TMain::Act_RefAllServerInfoExecute() {
    if (ApiUser.isEmpty() || ApiPassword.isEmpty()) {
        ShowBox(tr("请设置账号信息"));
        return;
    }
    StartRefreshAll();
}

void TMain::Act_RefOneSvrExecute() { StartRefreshOne(SelectedServerOf(ServerList).id); }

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
