#pragma once

// The model behind the server list: four group headers as top-level rows
// (0 "ds1" ... 3 "vs3", never selectable), each server as a child row of its
// group in cache order, and a record of an unknown kind as a bare top-level row
// after the headers. Five columns: id, name, address, fetch time, status (an
// empty text with the status image); with several accounts a sixth after them,
// the row's account.
//
// The model shows a copy of the cache's rows (ServerTable), so it changes only
// when it is told to: setTable() resets it (the rows are shared, not copied),
// updateLines() replaces single rows in place. Every index below is an index of
// this model; a view with a proxy in between maps its indexes through
// SourceIndex() (ServerListView.h) first.
//
// Roles, on every column of a row unless said otherwise:
//   Qt::DisplayRole        the cell text; a header's caption on its column 0
//   Qt::DecorationRole     the status image, on column 4 of a server row
//   Qt::AccessibleTextRole the cell text; on column 4 what the image says
//   Qt::FontRole, Qt::ForegroundRole   a header's bold, blue caption
//   RowGroupRole           the group, 0-3 (-1 for a row of an unknown kind)
//   StatusImageRole        the status image index 0-2 (-1: none)
//   HeaderRole             true on a group header
//   CacheKeyRole           the row's cache key (QString)
//   ServerTypeRole         the server type code of the row's group (QString)
//   ServerIdRole           the server id as the list shows it (column 0's text)
//   CacheLineRole          the row's cache line (int), -1 for a header
//   AccountRole            the row's account number (int, ServerAccounts.h)
//   SortRole               a value to sort the column by: the text, or for
//                          column 4 the status image index

#include <array>
#include <vector>

#include <QAbstractItemModel>

#include "inventory/ServerTable.h"

class TServerCache;

constexpr int RowGroupRole = Qt::UserRole + 1;
constexpr int StatusImageRole = Qt::UserRole + 2;
constexpr int HeaderRole = Qt::UserRole + 3;
constexpr int CacheKeyRole = Qt::UserRole + 4;
constexpr int ServerTypeRole = Qt::UserRole + 5;
constexpr int ServerIdRole = Qt::UserRole + 6;
constexpr int CacheLineRole = Qt::UserRole + 7;
constexpr int SortRole = Qt::UserRole + 8;
constexpr int AccountRole = Qt::UserRole + 9;

enum ServerColumn { ColumnId, ColumnName, ColumnAddress, ColumnReftime, ColumnStatus, ColumnCount };
// Shown only with several accounts, after the others so that theirs stay.
constexpr int ColumnAccount = ColumnCount;

class ServerModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit ServerModel(QObject* parent = nullptr);
    ~ServerModel() override;

    // Shows these rows instead (a reset); the rows shown before are let go of
    // off the user-interface thread.
    void setTable(const ServerTable& table);
    // Takes the new rows, of which only these lines differ from the ones shown:
    // each is replaced in place, or the model resets when a line changed group.
    void updateLines(const ServerTable& table, const std::vector<int>& lines);
    const ServerTable& table() const { return m_table; }

    // The cache line of a server row; -1 for a header or an invalid index.
    int lineOf(const QModelIndex& index) const;
    // Column `column` of the row of a cache line.
    QModelIndex indexOfLine(int line, int column = 0) const;
    // The header row of a group (0-3).
    QModelIndex groupIndex(int group) const;
    // The cache lines of a group's rows (child row r is line groupLines(g)[r]),
    // and of the rows of no group (top-level row kGroupCount + k is bareLines()[k]).
    const std::vector<int>& groupLines(int group) const { return m_groupLines[size_t(group)]; }
    const std::vector<int>& bareLines() const { return m_bareLines; }

    // Shows the cache's rows: when it last showed this cache, only the lines
    // edited since are replaced; otherwise the model resets to the cache's table.
    void follow(const TServerCache& cache);
    // Shows no rows, and forgets which cache it showed.
    void clear();

    // The names of the accounts, by number, for the account column; with fewer
    // than two there is no such column.
    void setAccountNames(const QStringList& names);
    bool showsAccounts() const { return m_accountNames.size() > 1; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void regroup();

    ServerTable m_table;
    // Which cache state is shown (see TServerCache): its generation and how many
    // of its in-place edits.
    quint64 m_shownGeneration = 0;
    int m_shownEdits = 0;
    std::array<std::vector<int>, kGroupCount> m_groupLines;  // cache lines, in cache order
    std::vector<int> m_bareLines;                            // lines of no group
    QStringList m_accountNames;
};
