#pragma once

// Between the server model and the list: the filter the user types, the sort
// the user chooses by the column headers, and what the status cell says while
// a command for that server runs. Groups keep their order and are never
// filtered themselves: the list hides a group when none of its rows is left.
//
// Made for ServerModel's two levels, so that at 100,000 servers a keystroke in
// the filter or a click on a header costs the user-interface thread one pass
// over the rows. Putting a large table in order by a new column takes longer:
// that runs on a pool thread, and the rows keep their present order until it
// is done (sortPending()).

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QAbstractProxyModel>
#include <QString>

#include "inventory/RecordFields.h"
#include "inventory/ServerFilter.h"
#include "inventory/ServerOrder.h"

class ServerModel;

class ServerListProxy : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit ServerListProxy(QObject* parent = nullptr);

    void setFilterText(const QString& text);
    QString filterText() const { return m_filter.text(); }
    // With several accounts: their names, which the text is matched against
    // too, and the one account to show (-1: all).
    void setAccountFilter(const AccountFilter& accounts);
    const AccountFilter& accountFilter() const { return m_filter.accounts(); }

    // Sorts the rows inside each group; column -1 gives back the provider's order.
    void sortRows(int column, Qt::SortOrder order);
    void sort(int column, Qt::SortOrder order) override { sortRows(column, order); }
    // The sort asked for last, and whether the rows still wait to be put in it.
    int sortColumn() const { return m_wantColumn; }
    Qt::SortOrder sortOrder() const { return m_wantOrder; }
    bool sortPending() const {
        return m_wantColumn >= 0 && (!m_order || m_order->column != m_wantColumn);
    }

    // Server rows shown now, and in the whole list.
    int shownServers() const;
    int allServers() const;

    // Tables up to this many rows are put in order at once, larger ones on a
    // pool thread. Tests lower it to see the pool path with a few rows.
    static void setImmediateOrderLimit(int rows);

    void setSourceModel(QAbstractItemModel* model) override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // The rows shown may have changed: after a filter, a sort or a new set of rows.
    void shownChanged();
    // The rows start or stop waiting for the order asked for (see sortPending()).
    void sortPendingChanged(bool pending);

private:
    // Each group's shown rows, as rows of the source model in the order shown,
    // and the way back.
    struct Shown {
        std::array<std::vector<int>, kGroupCount> rows;
        std::array<std::vector<int>, kGroupCount> at;  // source row -> shown row, -1 hidden
        std::vector<int> bare;                         // source top-level rows of no group, shown
        std::vector<int> bareAt;
    };
    // An order worked out for the present table, and how many in-place changes
    // of rows it had seen: rows changed later are placed by comparing them.
    struct KnownOrder {
        std::shared_ptr<const LineOrder> order;
        size_t editsSeen = 0;
    };

    int lineOfRow(int group, int sourceRow) const;
    // Whether line a comes before line b in m_order's column, ascending, and in
    // the order shown now.
    bool ascendingBefore(int a, int b) const;
    bool shownBefore(int a, int b) const;
    bool staysAt(int group, int at) const;

    // Works out every group's rows afresh, or narrows the rows shown now.
    void arrange(bool narrowOnly);
    void placeChangedLines(std::vector<int>& rows, int group) const;
    void indexShown();
    // Changes the rows shown as a layout change that keeps persistent indexes.
    void relayout(const std::function<void()>& change);
    // Takes a known order for the wanted sort, works one out when that is quick,
    // or asks the pool for one; then shows the rows in the order taken.
    void takeWantedOrder();
    void showWantedOrder();
    void startOrder(int column);
    void orderReady(quint64 generation, std::shared_ptr<const LineOrder> order, size_t editsSeen);
    void tellSortPending();

    void sourceAboutToReset();
    void sourceReset();
    void takeTable();
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                           const QList<int>& roles);

    ServerModel* m_servers = nullptr;
    ServerFilter m_filter;
    int m_wantColumn = -1;
    Qt::SortOrder m_wantOrder = Qt::AscendingOrder;
    // The order the rows are shown in now: null for the provider's order.
    std::shared_ptr<const LineOrder> m_order;
    Qt::SortOrder m_shownOrder = Qt::AscendingOrder;
    std::vector<char> m_changed;        // per line: changed since m_order was worked out
    std::vector<int> m_changedLines;    // the same lines, listed
    std::vector<int> m_edits;           // lines changed in place since the table came
    std::map<int, KnownOrder> m_known;  // by column, for the present table
    unsigned m_ordering = 0;            // columns being put in order on the pool
    quint64 m_generation = 0;           // counts tables: a late order is for an old one
    std::vector<int> m_rowOfLine;       // line -> source row within its group
    Shown m_shown;
    bool m_resetting = false;
    bool m_pendingTold = false;
};
