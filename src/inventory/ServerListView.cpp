#include "inventory/ServerListView.h"

#include <algorithm>

#include <QAbstractProxyModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyle>

#include "base/PlainHeader.h"
#include "base/Utf8Text.h"
#include "inventory/InventoryUi.h"
#include "inventory/ServerCache.h"
#include "inventory/ServerListProxy.h"

ServerListView::ServerListView(QWidget* parent) : QTreeView(parent) {
    setHeader(new PlainHeader(Qt::Horizontal, this));
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_servers = new ServerModel(this);
    m_proxy = new ServerListProxy(this);
    m_proxy->setSourceModel(m_servers);
    setModel(m_proxy);
    // A large list is put in order off this thread; the pointer says it is on its way.
    connect(m_proxy, &ServerListProxy::sortPendingChanged, this, [this](bool pending) {
        if (pending)
            viewport()->setCursor(Qt::BusyCursor);
        else
            viewport()->unsetCursor();
    });

    const int widths[ColumnCount] = {130, 300, 150, 180, 50};
    for (int c = 0; c < ColumnCount; ++c) setColumnWidth(c, widths[c]);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setRootIsDecorated(false);
    setIndentation(0);
    // Every row is one line high: the view need not measure 100,000 of them.
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setAllColumnsShowFocus(true);
    connect(m_servers, &QAbstractItemModel::modelReset, this, &ServerListView::textsChanged);
    connect(m_servers, &QAbstractItemModel::dataChanged, this, &ServerListView::textsChanged);
}

void ServerListView::fitColumnsToCaptions() {
    for (int c = 0; c < header()->count(); ++c)
        setColumnWidth(c, std::max(columnWidth(c), header()->sectionSizeHint(c)));
}

QList<int> ServerListView::neededWidths() const {
    QList<int> widths(ColumnCount, 0);
    const ServerTable& table = m_servers->table();
    // Measuring every row would cost too much at 100,000 servers: the longest
    // texts by bytes are the widest ones closely enough, and only a few are measured.
    constexpr int kMeasured = 6;
    const QFontMetrics metrics(font());
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 4);
    // One pass over the rows for both columns: at 100,000 servers each pass is
    // a walk through every row's memory.
    std::vector<std::pair<qsizetype, int>> longest[2];  // (bytes, line), shortest first
    const auto keep = [](std::vector<std::pair<qsizetype, int>>& kept, qsizetype bytes, int line) {
        if (kept.size() == kMeasured && bytes <= kept.front().first) return;
        if (kept.size() == kMeasured) kept.erase(kept.begin());
        kept.insert(std::upper_bound(kept.begin(), kept.end(), std::make_pair(bytes, line)),
                    {bytes, line});
    };
    for (int line = 0; line < table.count(); ++line) {
        const ServerRow& row = table.row(line);
        keep(longest[0], row.name().size(), line);
        keep(longest[1], row.address().size(), line);
    }
    for (int column : {1, 2}) {
        int widest = 0;
        for (const auto& [bytes, line] : longest[column - 1]) {
            const ServerRow& row = table.row(line);
            const QByteArrayView text = column == 1 ? row.name() : row.address();
            widest = qMax(widest, metrics.horizontalAdvance(QString::fromUtf8(text)));
        }
        widths[column] = widest ? widest + margins : 0;
    }
    return widths;
}

void ServerListView::setModel(QAbstractItemModel* model) {
    for (const auto& c : m_modelConnections) disconnect(c);
    m_modelConnections.clear();
    QTreeView::setModel(model);
    if (!model) return;
    // Headers follow their groups, whatever changed the rows (a proxy's filter too).
    m_modelConnections << connect(model, &QAbstractItemModel::modelReset, this,
                                  &ServerListView::showGroups);
    m_modelConnections << connect(model, &QAbstractItemModel::layoutChanged, this,
                                  &ServerListView::showGroups);
    m_modelConnections << connect(model, &QAbstractItemModel::rowsInserted, this,
                                  &ServerListView::showGroups);
    m_modelConnections << connect(model, &QAbstractItemModel::rowsRemoved, this,
                                  &ServerListView::showGroups);
    showGroups();
}

void ServerListView::showGroups() {
    QAbstractItemModel* m = model();
    if (!m) return;
    const int top = m->rowCount();
    for (int r = 0; r < top; ++r) {
        const QModelIndex header = m->index(r, 0);
        if (!header.data(HeaderRole).toBool()) continue;
        const bool empty = m->rowCount(header) == 0;
        if (isRowHidden(r, {}) != empty) setRowHidden(r, {}, empty);
        if (!empty && !isExpanded(header)) expand(header);
    }
    describeEmptyList();
}

void ServerListView::describeEmptyList() {
    // What the empty list paints is what a screen reader reads with its name.
    const QString description = showsServers() ? QString() : m_emptyText;
    if (accessibleDescription() != description) setAccessibleDescription(description);
}

void ServerListView::setEmptyText(const QString& text) {
    if (text == m_emptyText) return;
    m_emptyText = text;
    viewport()->update();
    describeEmptyList();
}

bool ServerListView::showsServers() const {
    const QAbstractItemModel* m = model();
    if (!m) return false;
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex top = m->index(r, 0);
        if (!top.data(HeaderRole).toBool() || m->rowCount(top) > 0) return true;
    }
    return false;
}

void ServerListView::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    if (m_emptyText.isEmpty() || showsServers()) return;
    QPainter p(viewport());
    // A hint, in the colour of hints: the greyed-out text of a desktop's
    // palette can be too faint to read.
    p.setPen(palette().color(QPalette::PlaceholderText));
    const QRect area = viewport()->rect().adjusted(16, 16, -16, -16);
    p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
}

QModelIndex ServerListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex to = QTreeView::moveCursor(action, modifiers);
    if (!to.data(HeaderRole).toBool()) return to;
    // A group's header cannot be selected: the keys pass over it to the
    // nearest server the way they went (a shown group always has one).
    const bool up = action == MoveUp || action == MovePrevious || action == MovePageUp;
    const QModelIndex server = up ? indexAbove(to) : indexBelow(to);
    if (server.isValid()) return server;
    const QModelIndex from = currentIndex();
    return from.isValid() ? from : indexBelow(to);
}

void ServerListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    if (!index.data(HeaderRole).toBool()) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    // A group's caption runs across all columns.
    QStyleOptionViewItem opt = option;
    const int left = header()->sectionViewportPosition(header()->logicalIndex(0));
    opt.rect = QRect(left, option.rect.y(), qMax(header()->length(), viewport()->width()),
                     option.rect.height());
    opt.viewItemPosition = QStyleOptionViewItem::OnlyOne;
    itemDelegateForIndex(index)->paint(painter, opt, index);
}

void ServerListView::selectionChanged(const QItemSelection& selected,
                                      const QItemSelection& deselected) {
    QTreeView::selectionChanged(selected, deselected);
    Q_EMIT serverSelectionChanged();
}

QModelIndex SourceIndex(const QModelIndex& index) {
    QModelIndex at = index;
    while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(at.model()))
        at = proxy->mapToSource(at);
    return at;
}

const ServerRow* ServerRowAt(const QModelIndex& index) {
    const QModelIndex source = SourceIndex(index);
    const auto* model = qobject_cast<const ServerModel*>(source.model());
    if (!model) return nullptr;
    const int line = model->lineOf(source);
    return line < 0 ? nullptr : &model->table().row(line);
}

void ClearServerRows(ServerListView* list) {
    // Clearing the selection first tells the window the selection is gone.
    list->selectionModel()->clear();
    list->serverModel()->clear();
}

void RebuildServerList(ServerListView* list, const TServerCache& cache) {
    list->selectionModel()->clear();
    // The rows are filled in one step of the user-interface thread, so no input
    // reaches the list meanwhile. Disabling it for that step would send the
    // keyboard focus to the next control and back, and a screen reader would
    // announce each move, though the user never left the list.
    list->serverModel()->follow(cache);
}

void RebuildServerList() {
    if (const InventoryUi* ui = CurrentInventoryUi())
        RebuildServerList(ui->ServerList, ServerCache);
}

SelectedServer SelectedServerOf(const ServerListView* list) {
    SelectedServer s;
    const QItemSelectionModel* selection = list->selectionModel();
    if (!selection) return s;
    const QModelIndexList indexes = selection->selectedIndexes();
    if (indexes.isEmpty()) return s;
    const ServerRow* row = ServerRowAt(indexes.first());
    if (!row) return s;
    s.valid = true;
    s.group = row->group();
    s.account = row->account();
    if (s.group != GroupNone) {
        s.id = Utf8Text(row->id());
        s.ip = Utf8Text(row->address());
        s.name = Utf8Text(row->name());
    }
    return s;
}

QList<QModelIndex> ServerRows(const ServerListView* list) {
    QList<QModelIndex> all;
    const QAbstractItemModel* m = list->model();
    if (!m) return all;
    for (int t = 0; t < m->rowCount(); ++t) {
        const QModelIndex top = m->index(t, 0);
        if (top.data(HeaderRole).toBool()) {
            for (int c = 0; c < m->rowCount(top); ++c) all.append(m->index(c, 0, top));
        } else {
            all.append(top);
        }
    }
    return all;
}
