/*
 * Presents a ServerTable as a two-level Qt model. The top level holds the kGroupCount group
 * headers, then the rows of no group; each header's children are its group's table lines.
 * regroup() builds the per-group line lists that lineOf() and indexOfLine() use to turn an index
 * into a table line and back. Each index's internalId tells a top-level row from a child and names
 * the child's group. follow() compares the cache's generation and edit count with the ones last
 * shown, then either emits dataChanged for the edited lines or resets the whole model.
 */
#include "inventory/ServerModel.h"

#include <algorithm>

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>

#include "base/StatusImages.h"
#include "base/Utf8Text.h"
#include "inventory/ServerCache.h"

namespace {

// internalId of an index: 0 for a top-level row, 1 + group for a server row.
constexpr quintptr kTopLevel = 0;

QString Text(QByteArrayView utf8) { return Utf8Text(utf8); }

// The status column falls to the default case, so its display text is empty and its picture comes
// from DecorationRole in data().
QString CellText(const ServerRow& row, int column) {
    switch (column) {
        case ColumnId:
            return Text(row.id());
        case ColumnName:
            return Text(row.name());
        case ColumnAddress:
            return Text(row.address());
        case ColumnReftime:
            return Text(row.reftime());
        default:
            return QString();
    }
}

}  // namespace

ServerModel::ServerModel(QObject* parent) : QAbstractItemModel(parent) {}

// The table is handed to ReleaseOffUiThread here as well, just as setTable() and updateLines() do
// with the table they replace.
ServerModel::~ServerModel() { ReleaseOffUiThread(std::move(m_table)); }

// Lines are appended in ascending order, so each list stays sorted; indexOfLine()'s binary search
// relies on this. Each line goes into exactly one list.
void ServerModel::regroup() {
    for (auto& lines : m_groupLines) lines.clear();
    m_bareLines.clear();
    const int n = m_table.count();
    for (int line = 0; line < n; ++line) {
        const int group = m_table.row(line).group();
        (group == GroupNone ? m_bareLines : m_groupLines[size_t(group)]).push_back(line);
    }
}

void ServerModel::setTable(const ServerTable& table) {
    // Rows from elsewhere: no cache state is shown any more.
    m_shownGeneration = 0;
    // When follow() calls this, it overwrites both values afterwards; zeroing them only matters
    // for direct calls such as clear().
    m_shownEdits = 0;
    // The swap and regroup() happen inside the reset, so a view never sees group lists that are
    // out of step with the table. The old table is released only after endResetModel().
    beginResetModel();
    ServerTable old = std::move(m_table);
    m_table = table;
    regroup();
    endResetModel();
    ReleaseOffUiThread(std::move(old));
}

void ServerModel::updateLines(const ServerTable& table, const std::vector<int>& lines) {
    // In-place updating needs the same line count, and every listed line must be in range and keep
    // its group. A line that moves from group 1 to group 2 would change parent, which dataChanged
    // cannot express, so that case resets.
    bool inPlace = table.count() == m_table.count();
    for (int line : lines)
        inPlace = inPlace && line >= 0 && line < m_table.count() &&
                  table.row(line).group() == m_table.row(line).group();
    if (!inPlace) {
        setTable(table);
        return;
    }
    // Counts and groups are unchanged, so the existing group lists still place every line and
    // regroup() is skipped.
    ServerTable old = std::move(m_table);
    m_table = table;
    ReleaseOffUiThread(std::move(old));
    for (int line : lines)
        Q_EMIT dataChanged(indexOfLine(line, 0), indexOfLine(line, columnCount() - 1));
}

void ServerModel::follow(const TServerCache& cache) {
    // Same generation: only the edits past the last shown count are replayed. With 3 shown and 5
    // in the cache, the edits give editedLine(3) and editedLine(4). If there are no new edits,
    // nothing is taken or emitted.
    if (m_shownGeneration == cache.generation()) {
        std::vector<int> lines;
        for (int e = m_shownEdits; e < cache.edits(); ++e) lines.push_back(cache.editedLine(e));
        if (!lines.empty()) updateLines(cache.table(), lines);
    } else {
        setTable(cache.table());
    }
    // These are recorded on both paths, which replaces the zeros that setTable() wrote.
    m_shownGeneration = cache.generation();
    m_shownEdits = cache.edits();
}

void ServerModel::clear() { setTable(ServerTable()); }

void ServerModel::setAccountNames(const QStringList& names) {
    if (names == m_accountNames) return;
    // The account column exists only with more than one name. Going from 1 name to 2 changes
    // columnCount() and needs a reset, while going from 2 to 3 only refreshes the column.
    const bool columns = (names.size() > 1) != showsAccounts();
    if (columns) beginResetModel();
    m_accountNames = names;
    if (columns) {
        endResetModel();
    } else if (showsAccounts() && m_table.count() > 0) {
        // This covers the account cells of all top-level rows, including headers and bare rows;
        // the loop below covers each non-empty group's children.
        Q_EMIT dataChanged(index(0, ColumnAccount), index(rowCount() - 1, ColumnAccount));
        for (int g = 0; g < kGroupCount; ++g)
            if (!m_groupLines[size_t(g)].empty())
                Q_EMIT dataChanged(
                    index(0, ColumnAccount, groupIndex(g)),
                    index(int(m_groupLines[size_t(g)].size()) - 1, ColumnAccount, groupIndex(g)));
    }
}

int ServerModel::lineOf(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) return -1;
    const quintptr id = index.internalId();
    const size_t row = size_t(index.row());
    // The size_t cast turns a negative row into a huge value, so it fails the bound. Top-level
    // rows below kGroupCount are headers. With kGroupCount 4, top-level row 6 maps to
    // m_bareLines[2].
    if (id == kTopLevel)
        return row >= size_t(kGroupCount) && row - kGroupCount < m_bareLines.size()
                   ? m_bareLines[row - kGroupCount]
                   : -1;
    const auto& lines = m_groupLines[id - 1];
    return row < lines.size() ? lines[row] : -1;
}

QModelIndex ServerModel::indexOfLine(int line, int column) const {
    if (line < 0 || line >= m_table.count()) return {};
    const int group = m_table.row(line).group();
    const auto& lines = group == GroupNone ? m_bareLines : m_groupLines[size_t(group)];
    // Lines are in cache order within their group.
    const auto it = std::lower_bound(lines.begin(), lines.end(), line);
    if (it == lines.end() || *it != line) return {};
    const int pos = int(it - lines.begin());
    // A line with no group sits after the headers: position 0 becomes top-level row kGroupCount.
    return group == GroupNone ? createIndex(kGroupCount + pos, column, kTopLevel)
                              : createIndex(pos, column, quintptr(group + 1));
}

QModelIndex ServerModel::groupIndex(int group) const {
    if (group < 0 || group >= kGroupCount) return {};
    return createIndex(group, 0, kTopLevel);
}

QModelIndex ServerModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= columnCount()) return {};
    if (!parent.isValid()) {
        if (size_t(row) >= kGroupCount + m_bareLines.size()) return {};
        return createIndex(row, column, kTopLevel);
    }
    // Children exist only under column 0 of a header row; any other parent has none.
    if (parent.internalId() != kTopLevel || parent.row() >= kGroupCount || parent.column() != 0)
        return {};
    if (size_t(row) >= m_groupLines[size_t(parent.row())].size()) return {};
    // Storing group + 1 lets parent() rebuild the header index without a lookup.
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex ServerModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kTopLevel) return {};
    return createIndex(int(child.internalId() - 1), 0, kTopLevel);
}

int ServerModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return kGroupCount + int(m_bareLines.size());
    if (parent.internalId() != kTopLevel || parent.row() >= kGroupCount || parent.column() != 0)
        return 0;
    return int(m_groupLines[size_t(parent.row())].size());
}

int ServerModel::columnCount(const QModelIndex&) const {
    return showsAccounts() ? ColumnCount + 1 : ColumnCount;
}

QVariant ServerModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int column = index.column();
    // Headers are answered first. Every later branch assumes a server row.
    if (index.internalId() == kTopLevel && index.row() < kGroupCount) {
        const int group = index.row();
        switch (role) {
            case Qt::DisplayRole:
            case Qt::AccessibleTextRole:
            case SortRole:
                return column == 0 ? QVariant(GroupHeaderText(group)) : QVariant();
            case Qt::FontRole: {
                // An empty group is not shown (every group at start): its bold
                // would only open the bold face before the first paint.
                if (column != 0 || m_groupLines[size_t(group)].empty()) return {};
                QFont bold;
                bold.setBold(true);  // only the weight: the rest comes from the view
                return bold;
            }
            case Qt::ForegroundRole:
                // The palette's link colour: dark blue on light, light blue on dark.
                return column == 0 ? QVariant(QGuiApplication::palette().color(QPalette::Link))
                                   : QVariant();
            case HeaderRole:
                return true;
            case RowGroupRole:
                return group;
            case ServerTypeRole:
                return ServerTypeOfGroup(group);
            case CacheLineRole:
            case StatusImageRole:
                return -1;
            default:
                return {};
        }
    }

    const int line = lineOf(index);
    if (line < 0) return {};
    const ServerRow& row = m_table.row(line);
    // A row of no group shows no text, yet it still answers SortRole and the data roles.
    const bool grouped = row.group() != GroupNone;
    if (column == ColumnAccount) {
        switch (role) {
            case Qt::DisplayRole:
            case Qt::AccessibleTextRole:
                return grouped ? QVariant(m_accountNames.value(row.account())) : QVariant();
            case SortRole:
                return m_accountNames.value(row.account());
            default:
                break;
        }
    }
    switch (role) {
        case Qt::DisplayRole:
            return grouped ? QVariant(CellText(row, column)) : QVariant();
        case Qt::AccessibleTextRole:
            if (!grouped) return QString();
            return column == ColumnStatus ? StatusText(row.image()) : CellText(row, column);
        case Qt::DecorationRole:
            return grouped && column == ColumnStatus ? QVariant(StatusIcon(row.image()))
                                                     : QVariant();
        case SortRole:
            // For the status column, the image index is returned as a number, so sorting compares
            // image indexes rather than empty texts.
            return column == ColumnStatus ? QVariant(row.image()) : QVariant(CellText(row, column));
        case HeaderRole:
            return false;
        case RowGroupRole:
            return row.group();
        case StatusImageRole:
            return row.image();
        case CacheKeyRole:
            return Text(row.key());
        case ServerTypeRole:
            return ServerTypeOfGroup(row.group());
        case ServerIdRole:
            return Text(row.id());
        case CacheLineRole:
            return line;
        case AccountRole:
            return row.account();
        default:
            return {};
    }
}

QVariant ServerModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // The extra caption belongs to the account column. The columnCount() bound makes it reachable
    // only while that column is shown.
    static const char* const kCaptions[ColumnCount + 1] = {QT_TR_NOOP("编号"), QT_TR_NOOP("名称"),
                                                           QT_TR_NOOP("IP"),   QT_TR_NOOP("更新"),
                                                           QT_TR_NOOP("状态"), QT_TR_NOOP("账号")};
    if (section < 0 || section >= columnCount()) return {};
    return tr(kCaptions[section]);
}

Qt::ItemFlags ServerModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Headers are not servers: they cannot be selected.
    if (index.internalId() == kTopLevel && index.row() < kGroupCount) return Qt::ItemIsEnabled;
    // ItemNeverHasChildren also applies to bare top-level rows, since only headers have children.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
