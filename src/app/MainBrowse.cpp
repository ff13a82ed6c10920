// The browse page: the filter above the list and its count, the server list
// with its sort and column widths, the details panel with its grip and menu.

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "api/Credentials.h"
#include "app/PanelGrip.h"
#include "app/iMain.h"
#include "base/AppLook.h"
#include "base/ColumnFit.h"
#include "base/CutTextTips.h"
#include "base/KeyFilters.h"
#include "base/Named.h"
#include "base/Translations.h"
#include "base/WorkInProgress.h"
#include "inventory/ServerAccounts.h"
#include "inventory/ServerDetails.h"
#include "inventory/ServerListProxy.h"
#include "inventory/ServerListView.h"

namespace {

constexpr int kNameColumnMinimum = 80;
constexpr int kAddressColumnMinimum = 90;
constexpr int kLastColumnsMinimum = 34;  // when even the name and address are at their least
constexpr int kPanelMinimum = 220;
constexpr int kListKeeps = 260;  // what the list keeps when the panel is dragged wide

}  // namespace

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
    offerClearButton(Edt_Filter);
    Edt_Filter->setMaximumWidth(360);
    Edt_Filter->installEventFilter(new EscClearsEdit(Edt_Filter));
    SetBlackOnWhite(Edt_Filter);
    filterBar->addWidget(Edt_Filter, 1);
    Cmb_ListAccount = Named(new QComboBox, "Cmb_ListAccount");
    Cmb_ListAccount->setAccessibleName(tr("账号"));
    Cmb_ListAccount->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Cmb_ListAccount->hide();  // shown once there are several accounts
    filterBar->addWidget(Cmb_ListAccount);
    connect(Cmb_ListAccount, &QComboBox::activated, this, &TMain::chooseListAccount);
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

void TMain::offerClearButton(QLineEdit* edit) {
    // The clear button shows only while there is text, so it is made with the
    // first text: its icon costs a look through the icon theme at start-up.
    connect(
        edit, &QLineEdit::textChanged, edit,
        [edit] {
            edit->setClearButtonEnabled(true);
            // The button shows its action: named, it is read and hovered by name.
            for (auto* button : edit->findChildren<QToolButton*>())
                if (QAction* clear = button->defaultAction()) clear->setText(tr("清除筛选"));
        },
        Qt::SingleShotConnection);
}

void TMain::updateServerCount() {
    const ServerListProxy* proxy = ServerList->listProxy();
    const int all = proxy->allServers();
    sLabelCount->setText(proxy->filterText().isEmpty() && proxy->accountFilter().only < 0
                             ? tr("共 %1 台").arg(all)
                             : tr("显示 %1 / %2 台").arg(proxy->shownServers()).arg(all));
}

void TMain::updateEmptyText() {
    QString text;
    if (Work().refreshingAll())
        text = tr("正在刷新…");
    else if (!AnyAccountSet())
        text = tr("请先在“配置”页填写账号和密码");
    else if (ServerList->listProxy()->allServers() == 0)
        text = tr("按 F5 或右键选择“立刻刷新全部”加载服务器");
    else
        text = tr("没有符合筛选条件的服务器");
    ServerList->setEmptyText(text);
}

void TMain::showListAccountChoice() {
    const QList<ServerAccount>& accounts = ServerAccounts();
    const bool several = SeveralAccounts();
    // The account chosen stays chosen while it is there, whatever its number now.
    const QString chosen = Cmb_ListAccount->currentIndex() > 0 ? Cmb_ListAccount->currentText() : QString();
    Cmb_ListAccount->clear();
    QStringList names;
    for (const ServerAccount& account : accounts) names.append(account.name);
    if (several) {
        Cmb_ListAccount->addItem(tr("全部账号"));
        Cmb_ListAccount->addItems(names);
    }
    const int at = several && !chosen.isEmpty() ? int(names.indexOf(chosen)) : -1;
    Cmb_ListAccount->setCurrentIndex(several ? at + 1 : -1);
    Cmb_ListAccount->setVisible(several);
    if (several && !PopupMenu1->actions().contains(Menu_copyAccount))
        PopupMenu1->insertAction(Menu_ssh, Menu_copyAccount);
    else if (!several)
        PopupMenu1->removeAction(Menu_copyAccount);
    const bool hadColumn = ServerList->serverModel()->showsAccounts();
    ServerList->serverModel()->setAccountNames(several ? names : QStringList());
    if (several && !hadColumn) ServerList->setColumnWidth(ColumnAccount, 120);
    if (several != hadColumn) m_columnFit->refit();
    ServerList->listProxy()->setAccountFilter({several ? names : QStringList(), at});
}

void TMain::chooseListAccount() {
    AccountFilter accounts = ServerList->listProxy()->accountFilter();
    accounts.only = Cmb_ListAccount->currentIndex() - 1;
    ServerList->listProxy()->setAccountFilter(accounts);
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

void TMain::updateNeededWidths() { m_columnFit->setNeededWidths(ServerList->neededWidths()); }

void TMain::copyFromDetails(int row) {
    const QTableWidgetItem* value = row >= 0 ? ListView1->item(row, 1) : nullptr;
    if (value) QGuiApplication::clipboard()->setText(value->text());
}
