// The events page: what the refreshes of this run found changed, with a
// filter above and copy by Ctrl+C or the popup menu; and what a refresh does
// besides filling the list: the events, one desktop notification, the tray
// icon's count of servers not running.

#include "app/iMain.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "app/ChangeNotices.h"
#include "base/AppInfo.h"
#include "base/KeyFilters.h"
#include "base/Named.h"
#include "base/PlainHeader.h"
#include "base/StatusKinds.h"
#include "inventory/ServerCache.h"
#include "inventory/ServerEventModel.h"

// Builds the events tab and must run before ServersRefreshed, which uses m_events and
// m_changeNotices without checking them. The list view shows the filter proxy's rows, not the
// event model's, so every index taken from the view is a proxy index.
void TMain::buildEventsPage() {
    sTabSheet3 = Named(new QWidget, "sTabSheet3");
    sPageControl1->addTab(sTabSheet3, tr("事件"));
    auto* column = new QVBoxLayout(sTabSheet3);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* filterBar = new QHBoxLayout;
    filterBar->setContentsMargins(4, 4, 8, 4);
    filterBar->setSpacing(8);
    Edt_EventFilter = Named(new QLineEdit, "Edt_EventFilter");
    Edt_EventFilter->setAccessibleName(tr("筛选事件"));
    Edt_EventFilter->setPlaceholderText(tr("筛选：时间、编号、名称或变化"));
    offerClearButton(Edt_EventFilter);
    Edt_EventFilter->setMaximumWidth(360);
    Edt_EventFilter->installEventFilter(new EscClearsEdit(Edt_EventFilter));
    filterBar->addWidget(Edt_EventFilter, 1);
    sLabelEventCount = Named(new QLabel, "sLabelEventCount");
    filterBar->addWidget(sLabelEventCount);
    filterBar->addStretch(1);
    column->addLayout(filterBar);

    m_events = new ServerEventModel(this);
    // The proxy wraps the event model. Filter text only changes which rows show; the model keeps
    // every event of the run.
    m_eventFilter = new ServerEventFilter(m_events, this);
    EventList = Named(new QTableView(sTabSheet3), "EventList");
    EventList->setHorizontalHeader(new PlainHeader(Qt::Horizontal, EventList));
    EventList->setModel(m_eventFilter);
    EventList->setAccessibleName(tr("事件列表"));
    EventList->setSelectionBehavior(QAbstractItemView::SelectRows);
    EventList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    EventList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    EventList->setWordWrap(false);
    EventList->setShowGrid(false);
    EventList->setAlternatingRowColors(true);
    // Rows of one height are laid out without measuring each of them.
    EventList->verticalHeader()->hide();
    EventList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows take the font's line height plus 6 pixels of padding, so a 14-pixel font gives 20-pixel
    // rows.
    EventList->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView* header = EventList->horizontalHeader();
    header->setHighlightSections(false);
    header->setStretchLastSection(true);
    const int widths[] = {150, 100, 90, 220};
    // Only the first four columns get a set width. The last column then stretches to fill the rest
    // of the view.
    for (int c = 0; c < int(std::size(widths)); ++c) header->resizeSection(c, widths[c]);
    column->addWidget(EventList, 1);

    EventMenu = Named(new QMenu(this), "EventMenu");
    EventMenu->setFont(font());
    Menu_copyEvents = Named(EventMenu->addAction(tr("复制")), "Menu_copyEvents");
    // The copy entry starts disabled and follows the selection (see the selectionChanged
    // connection), so Ctrl+C does nothing on an empty selection.
    Menu_copyEvents->setEnabled(false);
    Menu_copyEvents->setShortcut(QKeySequence::Copy);
    // The action is added to EventList with this context, so Ctrl+C copies events only while focus
    // is in the list.
    Menu_copyEvents->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    Menu_copyEvents->setShortcutVisibleInContextMenu(true);
    EventList->addAction(Menu_copyEvents);
    EventList->installEventFilter(new CopyKeyOnlyThroughEntry(EventList));
    connect(Menu_copyEvents, &QAction::triggered, this, &TMain::copySelectedEvents);
    EventList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(EventList, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // For a scroll area the requested position is in viewport coordinates, so it is mapped
        // from the viewport, not from the view.
        EventMenu->popup(EventList->viewport()->mapToGlobal(pos));
    });
    connect(EventList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { Menu_copyEvents->setEnabled(EventList->selectionModel()->hasSelection()); });

    connect(Edt_EventFilter, &QLineEdit::textChanged, m_eventFilter, &ServerEventFilter::setText);
    // The count label follows every way the proxy's row set can change: insertions, removals, a
    // reset and a layout change.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_eventFilter, signal, this, &TMain::updateEventCount);
    connect(m_eventFilter, &QAbstractItemModel::modelReset, this, &TMain::updateEventCount);
    connect(m_eventFilter, &QAbstractItemModel::layoutChanged, this, &TMain::updateEventCount);
    // Sets the label before any refresh, so it reads "共 0 条" from the start.
    updateEventCount();

    m_changeNotices = new ChangeNotices(
        [this](const QString& title, const QString& text) { showChangeBalloon(title, text); },
        this);
    // When ChangeNotices emits opened, the window is brought forward on this page.
    connect(m_changeNotices, &ChangeNotices::opened, this, &TMain::showEventsPage);
}

void TMain::updateEventCount() {
    // The total comes from the source model and the shown count from the proxy. With 40 events and
    // filter text matching 3, the label reads "显示 3 / 40 条".
    const int all = m_events->rowCount();
    sLabelEventCount->setText(m_eventFilter->text().isEmpty()
                                  ? tr("共 %1 条").arg(all)
                                  : tr("显示 %1 / %2 条").arg(m_eventFilter->rowCount()).arg(all));
}

void TMain::copySelectedEvents() {
    std::vector<int> rows;
    for (const QModelIndex& index : EventList->selectionModel()->selectedRows())
        rows.push_back(m_eventFilter->mapToSource(index).row());
    // With nothing selected the clipboard is left as it was.
    if (rows.empty()) return;
    // In the order shown, whatever order they were picked in.
    std::sort(rows.begin(), rows.end());
    QGuiApplication::clipboard()->setText(EventRowsText(*m_events, rows));
}

void TMain::ServersRefreshed(const std::vector<ServerChange>& changes) {
    // Events are added first, then the tray count is updated. The desktop notice goes out only
    // while its box on the settings page is ticked, and it gets all the changes of this refresh at
    // once.
    m_events->addChanges(changes);
    updateTrayToolTip();
    if (Chk_NotifyChanges->isChecked()) m_changeNotices->tell(changes);
}

int TMain::serversNotRunning() const {
    const ServerTable& table = ServerCache.table();
    int count = 0;
    for (int line = 0; line < table.count(); ++line)
        if (table.row(line).image() == StatusStopped) ++count;
    return count;
}

QString TMain::trayToolTip() const {
    // A negative count shows the title alone, without a second line.
    if (m_notRunning < 0) return AppTitle();
    // %n picks the plural form. With 2 stopped servers the tooltip is the title, a newline, then
    // "2 台服务器未运行".
    return AppTitle() + QLatin1Char('\n') + tr("%n 台服务器未运行", nullptr, m_notRunning);
}

void TMain::updateTrayToolTip() {
    m_notRunning = serversNotRunning();
    // The count is stored even with no tray icon, so trayToolTip can use it later.
    if (TrayIcon1) TrayIcon1->setToolTip(trayToolTip());
}

void TMain::showChangeBalloon(const QString& title, const QString& text) {
    connectDesktop();
    m_lastBalloonTellsChanges = true;
    // The title is cut to 63 characters and the text to 255, and the balloon shows for 10,000 ms.
    // The signal carries the same cut strings that were shown.
    TrayIcon1->showMessage(title.left(63), text.left(255), QSystemTrayIcon::Information, 10000);
    Q_EMIT changeBalloonShown(title.left(63), text.left(255));
}

void TMain::showEventsPage() {
    // A minimized window is restored first; show, raise and activate alone would leave it
    // minimized.
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
    sPageControl1->setCurrentWidget(sTabSheet3);
}
