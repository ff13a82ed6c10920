/*
 * Shows ServerModel's tree through a filter and an optional column order. The group header rows
 * stay at the top, each group's server rows are narrowed by a ServerFilter and sorted, and rows of
 * no group follow the headers. m_shown holds the shown source rows of each group plus inverse
 * position tables, and mapToSource and mapFromSource rely on them. A column's order comes from
 * OrderLines, computed at once for small tables or on the thread pool for larger ones, and is
 * cached per column in m_known. Lines edited after an order was computed are placed by direct
 * comparison instead of their stale rank, and any change to the source's rows becomes a full reset
 * that rebuilds state through takeTable.
 */
#include "inventory/ServerListProxy.h"

#include <algorithm>

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include "base/StatusImages.h"
#include "base/Utf8Text.h"
#include "base/WorkInProgress.h"
#include "inventory/ServerAccounts.h"
#include "inventory/ServerModel.h"

namespace {

// internalId of an index, as in ServerModel: 0 for a top-level row, 1 + group
// for a server row.
constexpr quintptr kTopLevel = 0;

// Ordering this many rows takes a few milliseconds; more is done on the pool.
int g_immediateOrderLimit = 5000;

}  // namespace

ServerListProxy::ServerListProxy(QObject* parent) : QAbstractProxyModel(parent) {
    // The status cell says what runs for its server; only what is on screen needs drawing again.
    connect(&Work(), &WorkInProgress::serverWorkChanged, this, [this] {
        // With no rows there is no range to report.
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0, ColumnStatus), index(rowCount() - 1, ColumnStatus),
                               {Qt::DecorationRole, Qt::ToolTipRole});
    });
}

// The threshold is a file-level global shared by every proxy, and takeWantedOrder reads it each
// time an order is needed.
void ServerListProxy::setImmediateOrderLimit(int rows) { g_immediateOrderLimit = rows; }

void ServerListProxy::setSourceModel(QAbstractItemModel* model) {
    // The whole switch happens inside one reset, so views drop every index they hold into the old
    // model.
    beginResetModel();
    // Cuts every connection from the old model to this proxy, so its later signals no longer reach
    // it.
    if (sourceModel()) disconnect(sourceModel(), nullptr, this, nullptr);
    QAbstractProxyModel::setSourceModel(model);
    m_servers = qobject_cast<ServerModel*>(model);
    Q_ASSERT(!model || m_servers);
    if (m_servers) {
        // After the model goes away, the cleared pointer makes rowCount, index and the mapping
        // functions answer as for no model.
        connect(m_servers, &QObject::destroyed, this, [this] {
            m_servers = nullptr;
            m_shown = Shown();
        });
        connect(m_servers, &QAbstractItemModel::modelAboutToBeReset, this,
                &ServerListProxy::sourceAboutToReset);
        connect(m_servers, &QAbstractItemModel::modelReset, this, &ServerListProxy::sourceReset);
        connect(m_servers, &QAbstractItemModel::dataChanged, this,
                &ServerListProxy::sourceDataChanged);
        // The model changes its rows only by a reset; any other change is taken as one.
        connect(m_servers, &QAbstractItemModel::rowsAboutToBeInserted, this,
                &ServerListProxy::sourceAboutToReset);
        connect(m_servers, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                &ServerListProxy::sourceAboutToReset);
        connect(m_servers, &QAbstractItemModel::rowsAboutToBeMoved, this,
                &ServerListProxy::sourceAboutToReset);
        connect(m_servers, &QAbstractItemModel::layoutAboutToBeChanged, this,
                &ServerListProxy::sourceAboutToReset);
        connect(m_servers, &QAbstractItemModel::rowsInserted, this, &ServerListProxy::sourceReset);
        connect(m_servers, &QAbstractItemModel::rowsRemoved, this, &ServerListProxy::sourceReset);
        connect(m_servers, &QAbstractItemModel::rowsMoved, this, &ServerListProxy::sourceReset);
        connect(m_servers, &QAbstractItemModel::layoutChanged, this, &ServerListProxy::sourceReset);
    }
    takeTable();
    endResetModel();
    Q_EMIT shownChanged();
    tellSortPending();
}

void ServerListProxy::sourceAboutToReset() {
    // Several "about to" signals before the matching "done" signal open only one proxy reset,
    // keeping begin and end paired.
    if (m_resetting) return;
    m_resetting = true;
    beginResetModel();
}

void ServerListProxy::sourceReset() {
    // A change signal that came without its "about to" signal still gets a begin before the end.
    if (!m_resetting) beginResetModel();
    takeTable();
    m_resetting = false;
    endResetModel();
    Q_EMIT shownChanged();
    tellSortPending();
}

// A new table: every order known so far, and any still being worked out, was
// for the one before.
void ServerListProxy::takeTable() {
    // The new generation makes orderReady discard results from tasks started on the old table.
    ++m_generation;
    m_known.clear();
    m_ordering = 0;
    m_edits.clear();
    m_order.reset();
    m_changed.clear();
    m_changedLines.clear();
    m_rowOfLine.clear();
    if (m_servers) {
        // m_rowOfLine maps a table line to its row under its group header, or to kGroupCount + k
        // for the k-th bare line, and to -1 for any other line. Example: group lines {7, 2} give
        // m_rowOfLine[7] = 0 and m_rowOfLine[2] = 1.
        m_rowOfLine.assign(size_t(m_servers->table().count()), -1);
        for (int g = 0; g < kGroupCount; ++g) {
            const std::vector<int>& lines = m_servers->groupLines(g);
            for (size_t r = 0; r < lines.size(); ++r) m_rowOfLine[size_t(lines[r])] = int(r);
        }
        const std::vector<int>& bare = m_servers->bareLines();
        for (size_t k = 0; k < bare.size(); ++k)
            m_rowOfLine[size_t(bare[k])] = kGroupCount + int(k);
    }
    // The order is chosen before arrange, because arrange reads m_order and m_changed.
    takeWantedOrder();
    arrange(false);
}

void ServerListProxy::setAccountFilter(const AccountFilter& accounts) {
    if (accounts == m_filter.accounts()) return;
    // The filter is rebuilt with the same text, so the per-account name matches are worked out for
    // the new account names.
    m_filter = ServerFilter(m_filter.text(), accounts);
    relayout([&] { arrange(false); });
}

void ServerListProxy::setFilterText(const QString& text) {
    if (text == m_filter.text()) return;
    ServerFilter next(text, m_filter.accounts());
    // Typing on narrows the list: only the rows shown now can still match.
    const bool narrow = next.narrows(m_filter);
    m_filter = next;
    // A narrowing arrange only removes rows from the lists shown now and keeps their order.
    relayout([&] { arrange(narrow); });
}

void ServerListProxy::sortRows(int column, Qt::SortOrder order) {
    // A column outside the known range means no sorting: the provider's order.
    m_wantColumn = column >= 0 && column <= ColumnAccount ? column : -1;
    m_wantOrder = order;
    showWantedOrder();
    tellSortPending();
}

void ServerListProxy::tellSortPending() {
    if (sortPending() == m_pendingTold) return;
    // m_pendingTold mirrors the last value sent, so the signal fires only when the value really
    // changes.
    m_pendingTold = !m_pendingTold;
    Q_EMIT sortPendingChanged(m_pendingTold);
}

void ServerListProxy::takeWantedOrder() {
    // With no column wanted, or no model, rows stay in the provider's order.
    if (m_wantColumn < 0 || !m_servers) {
        m_order.reset();
        return;
    }
    auto known = m_known.find(m_wantColumn);
    // An order worked out here gets the current edit count, so none of its lines counts as
    // changed. On a large table a missing order is left to startOrder, and m_order keeps its
    // present value.
    if (known == m_known.end() && m_servers->table().count() <= g_immediateOrderLimit)
        known = m_known
                    .emplace(m_wantColumn, KnownOrder{OrderLines(m_servers->table(), m_wantColumn),
                                                      m_edits.size()})
                    .first;
    if (known == m_known.end()) {
        // Until it is known the rows keep the order they are shown in.
        startOrder(m_wantColumn);
        return;
    }
    m_order = known->second.order;
    m_shownOrder = m_wantOrder;
    m_changed.assign(m_order->rank.size(), 0);
    m_changedLines.clear();
    for (size_t e = known->second.editsSeen; e < m_edits.size(); ++e) {
        const int line = m_edits[e];
        if (!m_changed[size_t(line)]) {
            m_changed[size_t(line)] = 1;
            m_changedLines.push_back(line);
        }
    }
}

void ServerListProxy::showWantedOrder() {
    const auto shown = m_order;
    const Qt::SortOrder direction = m_shownOrder;
    takeWantedOrder();
    // Relayout happens only when the order or its direction differs, so choosing the sort already
    // shown changes nothing.
    if (m_order != shown || (m_order && m_shownOrder != direction))
        relayout([this] { arrange(false); });
}

void ServerListProxy::startOrder(int column) {
    // Each column has one bit in m_ordering, so a column never has two tasks at once.
    if (m_ordering & (1u << column)) return;
    m_ordering |= 1u << column;
    // The QPointer lets the queued call see whether the proxy still exists once the result is
    // back.
    QPointer<ServerListProxy> self(this);
    const quint64 generation = m_generation;
    const size_t editsSeen = m_edits.size();
    // The task orders its own copy of the table: the rows are shared, not copied,
    // and stay as they are while the list's model moves on.
    QThreadPool::globalInstance()->start(
        [self, generation, editsSeen, column, table = m_servers->table()]() mutable {
            std::shared_ptr<const LineOrder> order = OrderLines(table, column);
            // The task drops its copy of the table before posting the result, so the queued call
            // does not keep the rows alive.
            table = ServerTable();
            QCoreApplication* app = QCoreApplication::instance();
            // Without an application object nothing could run the queued call, and the result is
            // dropped.
            if (!app) return;
            // Queued on the application object, orderReady runs in the application's thread, not
            // the pool's.
            QMetaObject::invokeMethod(
                app,
                [self, generation, order, editsSeen] {
                    if (self) self->orderReady(generation, order, editsSeen);
                },
                Qt::QueuedConnection);
        });
}

void ServerListProxy::orderReady(quint64 generation, std::shared_ptr<const LineOrder> order,
                                 size_t editsSeen) {
    // A result for a replaced table is ignored; takeTable has already cleared its bit in
    // m_ordering.
    if (generation != m_generation) return;
    const int column = order->column;
    m_ordering &= ~(1u << column);
    // editsSeen comes from the moment the task started, so edits made while it ran count as
    // changed lines.
    m_known[column] = KnownOrder{std::move(order), editsSeen};
    showWantedOrder();
    tellSortPending();
}

int ServerListProxy::lineOfRow(int group, int sourceRow) const {
    // There is no range check: sourceRow must be a row of that group in the source.
    return m_servers->groupLines(group)[size_t(sourceRow)];
}

bool ServerListProxy::ascendingBefore(int a, int b) const {
    // When neither line changed, their precomputed ranks, indexed by line, decide.
    if (!m_changed[size_t(a)] && !m_changed[size_t(b)])
        return m_order->rank[size_t(a)] < m_order->rank[size_t(b)];
    // A row changed since the order was worked out is placed by its present texts,
    // in the same total order: by the column, then by line.
    const ServerTable& table = m_servers->table();
    const int c = CompareRows(table.row(a), table.row(b), m_order->column);
    // Ties broken by line number keep the order strict, so no two distinct lines compare equal.
    return c != 0 ? c < 0 : a < b;
}

bool ServerListProxy::shownBefore(int a, int b) const {
    // Descending order swaps the arguments, which works because the order is strict.
    return m_shownOrder == Qt::AscendingOrder ? ascendingBefore(a, b) : ascendingBefore(b, a);
}

void ServerListProxy::arrange(bool narrowOnly) {
    if (!m_servers) {
        m_shown = Shown();
        return;
    }
    const ServerTable& table = m_servers->table();
    // Valid only when the new filter narrows the old one: rows are removed and none are added.
    if (narrowOnly) {
        for (int g = 0; g < kGroupCount; ++g) {
            std::vector<int>& rows = m_shown.rows[size_t(g)];
            rows.erase(std::remove_if(
                           rows.begin(), rows.end(),
                           [&](int r) { return !m_filter.matches(table.row(lineOfRow(g, r))); }),
                       rows.end());
        }
    } else {
        for (auto& rows : m_shown.rows) rows.clear();
        if (m_order) {
            // Walks the lines in ascending column order and skips changed lines, whose rank may be
            // stale; placeChangedLines then puts them in by comparison.
            for (int line : m_order->lines) {
                if (m_changed[size_t(line)]) continue;
                const ServerRow& row = table.row(line);
                if (row.group() == GroupNone || !m_filter.matches(row)) continue;
                m_shown.rows[size_t(row.group())].push_back(m_rowOfLine[size_t(line)]);
            }
            for (int g = 0; g < kGroupCount; ++g) placeChangedLines(m_shown.rows[size_t(g)], g);
            // Reversing comes last, because placeChangedLines searches lists that must still be
            // ascending.
            if (m_shownOrder == Qt::DescendingOrder)
                for (auto& rows : m_shown.rows) std::reverse(rows.begin(), rows.end());
        } else {
            // Without an order, each group shows its matching rows in source row order.
            for (int g = 0; g < kGroupCount; ++g) {
                const std::vector<int>& lines = m_servers->groupLines(g);
                std::vector<int>& rows = m_shown.rows[size_t(g)];
                for (size_t r = 0; r < lines.size(); ++r)
                    if (m_filter.matches(table.row(lines[r]))) rows.push_back(int(r));
            }
        }
    }
    // A row of no group shows nothing a filter could match.
    m_shown.bare.clear();
    const std::vector<int>& bare = m_servers->bareLines();
    // With no text and no account chosen, every bare row is shown without calling matches.
    for (size_t k = 0; k < bare.size(); ++k)
        if (m_filter.isEmpty() || m_filter.matches(table.row(bare[k])))
            m_shown.bare.push_back(kGroupCount + int(k));
    // Every change to the shown lists must be followed by rebuilding the inverse tables that
    // mapFromSource reads.
    indexShown();
}

// Rows in ascending order but for the changed ones, which go in by comparison.
void ServerListProxy::placeChangedLines(std::vector<int>& rows, int group) const {
    const ServerTable& table = m_servers->table();
    for (int line : m_changedLines) {
        const ServerRow& row = table.row(line);
        if (row.group() != group || !m_filter.matches(row)) continue;
        // The binary search needs rows in ascending order, which holds because the lines are
        // inserted one at a time into an ascending list.
        const auto at = std::lower_bound(rows.begin(), rows.end(), line, [&](int r, int l) {
            return ascendingBefore(lineOfRow(group, r), l);
        });
        rows.insert(at, m_rowOfLine[size_t(line)]);
    }
}

void ServerListProxy::indexShown() {
    for (int g = 0; g < kGroupCount; ++g) {
        std::vector<int>& at = m_shown.at[size_t(g)];
        // at[source row] is that row's shown position, or -1 while it is hidden.
        at.assign(m_servers->groupLines(g).size(), -1);
        const std::vector<int>& rows = m_shown.rows[size_t(g)];
        for (size_t i = 0; i < rows.size(); ++i) at[size_t(rows[i])] = int(i);
    }
    m_shown.bareAt.assign(m_servers->bareLines().size(), -1);
    for (size_t i = 0; i < m_shown.bare.size(); ++i)
        m_shown.bareAt[size_t(m_shown.bare[i] - kGroupCount)] = int(i);
}

void ServerListProxy::relayout(const std::function<void()>& change) {
    Q_EMIT layoutAboutToBeChanged();
    // Persistent indexes are mapped to the source before the change and back after it, so
    // selections and the current index follow their servers. A server no longer shown maps to an
    // invalid index.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList sources;
    sources.reserve(from.size());
    for (const QModelIndex& index : from) sources.append(mapToSource(index));
    change();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& source : sources) to.append(mapFromSource(source));
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged();
    Q_EMIT shownChanged();
}

bool ServerListProxy::staysAt(int group, int at) const {
    // Otherwise a row stays only while it is still ordered after its upper neighbour and before
    // its lower one.
    if (!m_order) return true;  // the provider's order: a row's data never moves it
    const std::vector<int>& rows = m_shown.rows[size_t(group)];
    const int line = lineOfRow(group, rows[size_t(at)]);
    if (at > 0 && !shownBefore(lineOfRow(group, rows[size_t(at - 1)]), line)) return false;
    if (size_t(at) + 1 < rows.size() && !shownBefore(line, lineOfRow(group, rows[size_t(at + 1)])))
        return false;
    return true;
}

void ServerListProxy::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                        const QList<int>& roles) {
    // During a reset the tables are about to be rebuilt, and any change is lost anyway.
    if (m_resetting || !m_servers || !topLeft.isValid()) return;
    const QModelIndex sourceParent = topLeft.parent();
    if (!sourceParent.isValid()) {
        // Group headers and rows of no group: their data never moves them.
        for (int r = topLeft.row(); r <= bottomRight.row(); ++r) {
            const QModelIndex at = mapFromSource(m_servers->index(r, 0));
            if (at.isValid())
                Q_EMIT dataChanged(index(at.row(), topLeft.column()),
                                   index(at.row(), bottomRight.column()), roles);
        }
        return;
    }
    const int g = sourceParent.row();
    const ServerTable& table = m_servers->table();
    const QModelIndex proxyParent = index(g, 0);
    for (int r = topLeft.row(); r <= bottomRight.row(); ++r) {
        const int line = lineOfRow(g, r);
        // Every edit is recorded even without an order, so a cached order computed earlier can
        // later tell which lines changed since.
        m_edits.push_back(line);
        // m_changed is sized only while an order is shown, so lines are marked only then.
        if (m_order && !m_changed[size_t(line)]) {
            m_changed[size_t(line)] = 1;
            m_changedLines.push_back(line);
        }
        const bool wanted = m_filter.matches(table.row(line));
        const int at = m_shown.at[size_t(g)][size_t(r)];
        // A shown row that still matches and keeps its place only needs repainting.
        if (at >= 0 && wanted && staysAt(g, at)) {
            Q_EMIT dataChanged(index(at, topLeft.column(), proxyParent),
                               index(at, bottomRight.column(), proxyParent), roles);
            continue;
        }
        // A row neither shown nor wanted needs nothing.
        if (at < 0 && !wanted) continue;
        // The row is taken out and put back at its sorted place. Example: rows shown at positions
        // 0 to 4 and the edited row at 1 now sorting after the row at 3: it is erased and
        // reinserted at position 3.
        relayout([&] {
            std::vector<int>& rows = m_shown.rows[size_t(g)];
            if (at >= 0) rows.erase(rows.begin() + at);
            if (wanted) {
                const auto place =
                    m_order ? std::lower_bound(
                                  rows.begin(), rows.end(), line,
                                  [&](int row, int l) { return shownBefore(lineOfRow(g, row), l); })
                            : std::lower_bound(rows.begin(), rows.end(), r);
                rows.insert(place, r);
            }
            indexShown();
        });
    }
}

int ServerListProxy::shownServers() const {
    size_t shown = m_shown.bare.size();
    for (const auto& rows : m_shown.rows) shown += rows.size();
    return int(shown);
}

int ServerListProxy::allServers() const { return m_servers ? m_servers->table().count() : 0; }

QModelIndex ServerListProxy::mapToSource(const QModelIndex& proxyIndex) const {
    if (!proxyIndex.isValid() || !m_servers || proxyIndex.model() != this) return {};
    const int row = proxyIndex.row(), column = proxyIndex.column();
    const quintptr id = proxyIndex.internalId();
    // Top-level rows are the kGroupCount headers, mapped one to one, followed by the shown bare
    // rows.
    if (id == kTopLevel) {
        if (row < kGroupCount) return m_servers->index(row, column);
        const size_t k = size_t(row - kGroupCount);
        return k < m_shown.bare.size() ? m_servers->index(m_shown.bare[k], column) : QModelIndex();
    }
    // A server row's internalId is 1 + its group, so id - 1 selects the group's list.
    const std::vector<int>& rows = m_shown.rows[size_t(id - 1)];
    if (size_t(row) >= rows.size()) return {};
    return m_servers->index(rows[size_t(row)], column, m_servers->groupIndex(int(id - 1)));
}

QModelIndex ServerListProxy::mapFromSource(const QModelIndex& sourceIndex) const {
    if (!sourceIndex.isValid() || !m_servers || sourceIndex.model() != m_servers) return {};
    const int row = sourceIndex.row(), column = sourceIndex.column();
    const QModelIndex sourceParent = sourceIndex.parent();
    if (!sourceParent.isValid()) {
        // Headers are always shown and keep their row.
        if (row < kGroupCount) return createIndex(row, column, kTopLevel);
        const size_t k = size_t(row - kGroupCount);
        if (k >= m_shown.bareAt.size() || m_shown.bareAt[k] < 0) return {};
        return createIndex(kGroupCount + m_shown.bareAt[k], column, kTopLevel);
    }
    const int g = sourceParent.row();
    if (g < 0 || g >= kGroupCount) return {};
    const std::vector<int>& at = m_shown.at[size_t(g)];
    if (size_t(row) >= at.size() || at[size_t(row)] < 0) return {};
    return createIndex(at[size_t(row)], column, quintptr(g + 1));
}

QModelIndex ServerListProxy::index(int row, int column, const QModelIndex& parent) const {
    if (!m_servers || row < 0 || column < 0 || column >= m_servers->columnCount()) return {};
    // The top level has the kGroupCount headers plus the bare rows now shown.
    if (!parent.isValid())
        return size_t(row) < kGroupCount + m_shown.bare.size() ? createIndex(row, column, kTopLevel)
                                                               : QModelIndex();
    // Only column 0 of a group header has children.
    if (parent.model() != this || parent.internalId() != kTopLevel || parent.row() >= kGroupCount ||
        parent.column() != 0)
        return {};
    if (size_t(row) >= m_shown.rows[size_t(parent.row())].size()) return {};
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex ServerListProxy::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kTopLevel) return {};
    // A server row's parent is header row g, recovered from its internalId of g + 1.
    return createIndex(int(child.internalId() - 1), 0, kTopLevel);
}

QModelIndex ServerListProxy::sibling(int row, int column, const QModelIndex& index) const {
    return index.isValid() ? this->index(row, column, parent(index)) : QModelIndex();
}

int ServerListProxy::rowCount(const QModelIndex& parent) const {
    if (!m_servers) return 0;
    if (!parent.isValid()) return kGroupCount + int(m_shown.bare.size());
    if (parent.model() != this || parent.internalId() != kTopLevel || parent.row() >= kGroupCount ||
        parent.column() != 0)
        return 0;
    return int(m_shown.rows[size_t(parent.row())].size());
}

int ServerListProxy::columnCount(const QModelIndex&) const {
    return m_servers ? m_servers->columnCount() : 0;
}

bool ServerListProxy::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant ServerListProxy::headerData(int section, Qt::Orientation orientation, int role) const {
    return m_servers ? m_servers->headerData(section, orientation, role) : QVariant();
}

QVariant ServerListProxy::data(const QModelIndex& index, int role) const {
    // Only the status cell's icon and tooltip are replaced here; every other request goes to the
    // source's data.
    if (index.column() == ColumnStatus && (role == Qt::DecorationRole || role == Qt::ToolTipRole) &&
        m_servers) {
        const int line = m_servers->lineOf(mapToSource(index));
        const ServerRow* row = line < 0 ? nullptr : &m_servers->table().row(line);
        if (row && row->group() != GroupNone) {
            const QString busy =
                Work().anyServerWork()
                    ? Work().serverWork(ServerWorkKey(Utf8Text(row->id()), row->account()))
                    : QString();
            if (!busy.isEmpty())
                return role == Qt::DecorationRole ? QVariant(BusyIcon())
                                                  : QVariant(tr("操作中：%1").arg(busy));
            // Without running work, the tooltip is the cell's accessible text.
            if (role == Qt::ToolTipRole)
                return QAbstractProxyModel::data(index, Qt::AccessibleTextRole);
        }
    }
    return QAbstractProxyModel::data(index, role);
}
