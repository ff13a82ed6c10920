/*
 * Holds the tracker's changes as table rows, the newest refresh at the top, and filters them by
 * typed text. addChanges trims the oldest rows to stay within kMostEvents, then inserts the batch
 * at row 0 between matching model signals. text() is the one source of cell text for display,
 * tooltips, filtering and copying. ServerEventFilter asks the model's rowContains for each source
 * row whenever its text changes.
 */
#include "inventory/ServerEventModel.h"

#include <algorithm>

#include <QCoreApplication>
#include <QStringList>

namespace {

QString ChangeText(ServerChangeKind what) {
    switch (what) {
        case ServerChangeKind::Stopped:
            return ServerEventModel::tr("已停止运行");
        case ServerChangeKind::Started:
            return ServerEventModel::tr("已开始运行");
        case ServerChangeKind::Appeared:
            return ServerEventModel::tr("新出现在列表中");
        case ServerChangeKind::Gone:
            return ServerEventModel::tr("已不在列表中");
    }
    return {};
}

}  // namespace

// Indexed by the enum's value, so text() finds a change's wording without a switch.
ServerEventModel::ServerEventModel(QObject* parent) : QAbstractTableModel(parent) {
    // Looked up once: a filter reads every row's text at each keystroke.
    for (const ServerChangeKind what : {ServerChangeKind::Stopped, ServerChangeKind::Started,
                                        ServerChangeKind::Appeared, ServerChangeKind::Gone})
        m_changeTexts[size_t(what)] = ChangeText(what);
}

void ServerEventModel::addChanges(const std::vector<ServerChange>& changes) {
    if (changes.empty()) return;
    // Past the limit the oldest go, so of a refresh with more changes than
    // that, its first ones are what stays.
    const int adding = int(std::min<size_t>(changes.size(), size_t(kMostEvents)));
    // E.g. 9,990 rows and 30 new: 30 are added and 9,970 kept, so rows 9,970 to 9,989 go; with
    // 12,000 new, 10,000 are added and none kept.
    const int keeping = std::min(int(m_events.size()), kMostEvents - adding);
    // Rows are removed first, under their own signals, so each signal's row numbers match the
    // model at that moment.
    if (keeping < int(m_events.size())) {
        beginRemoveRows({}, keeping, int(m_events.size()) - 1);
        m_events.resize(size_t(keeping));
        endRemoveRows();
    }
    beginInsertRows({}, 0, adding - 1);
    // The time as the refresh took it; written once for all its changes.
    QString time;
    QDateTime timeOf;
    std::vector<Event> batch;
    batch.reserve(size_t(adding));
    for (int i = 0; i < adding; ++i) {
        const ServerChange& change = changes[size_t(i)];
        // Changes of one refresh share a time, so consecutive equal times reuse one formatted
        // string; the null string forces formatting for the first change.
        if (time.isNull() || change.time != timeOf) {
            timeOf = change.time;
            time = change.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
        batch.push_back({time, change.account, change.id, change.name, change.what});
    }
    m_events.insert(m_events.begin(), std::make_move_iterator(batch.begin()),
                    std::make_move_iterator(batch.end()));
    endInsertRows();
}

void ServerEventModel::clear() {
    beginResetModel();
    m_events.clear();
    endResetModel();
}

QString ServerEventModel::text(int row, int column) const {
    if (row < 0 || row >= int(m_events.size())) return {};
    const Event& e = m_events[size_t(row)];
    switch (column) {
        case TimeColumn:
            return e.time;
        case AccountColumn:
            return e.account;
        case IdColumn:
            return e.id;
        case NameColumn:
            return e.name;
        case ChangeColumn:
            return m_changeTexts[size_t(e.what)];
        default:
            return {};
    }
}

bool ServerEventModel::rowContains(int row, const QString& needle) const {
    for (int column = 0; column < ColumnCount; ++column)
        if (text(row, column).contains(needle, Qt::CaseInsensitive)) return true;
    return false;
}

int ServerEventModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_events.size());
}

int ServerEventModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ServerEventModel::data(const QModelIndex& index, int role) const {
    // A tooltip shows the same text as the cell.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    return text(index.row(), index.column());
}

QVariant ServerEventModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case TimeColumn:
            return tr("时间");
        case AccountColumn:
            return tr("账号");
        case IdColumn:
            return tr("编号");
        case NameColumn:
            return tr("名称");
        case ChangeColumn:
            return tr("变化");
        default:
            return {};
    }
}

ServerEventFilter::ServerEventFilter(ServerEventModel* events, QObject* parent)
    : QSortFilterProxyModel(parent), m_events(events) {
    setSourceModel(events);
}

void ServerEventFilter::setText(const QString& text) {
    // An unchanged text skips filtering every row again.
    if (text == m_text) return;
    m_text = text;
    invalidateRowsFilter();
}

// The row is a source row, read straight from the model given at construction, which is also the
// proxy's source.
bool ServerEventFilter::filterAcceptsRow(int row, const QModelIndex&) const {
    return m_text.isEmpty() || m_events->rowContains(row, m_text);
}

// Rows are source model rows; one out of range gives empty cells between its tabs.
QString EventRowsText(const ServerEventModel& events, const std::vector<int>& rows) {
    QStringList lines;
    for (const int row : rows) {
        QStringList cells;
        for (int column = 0; column < ServerEventModel::ColumnCount; ++column)
            cells << events.text(row, column);
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}
