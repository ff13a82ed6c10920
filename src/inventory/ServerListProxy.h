#pragma once

// Between the server model and the list: the filter the user types, the sort
// the user chooses by the column headers, and what the status cell says while
// a command for that server runs. Groups keep their order and are never
// filtered themselves: the list hides a group when none of its rows is left.

#include <QByteArray>
#include <QSortFilterProxyModel>
#include <QString>

class ServerRow;

// A filter text, prepared once for matching many rows.
class ServerFilter {
public:
    ServerFilter() = default;
    explicit ServerFilter(const QString& text);
    bool isEmpty() const { return m_text.isEmpty(); }
    QString text() const { return m_text; }
    // True when the id, the name or the address contains the text, letter case ignored.
    bool matches(const ServerRow& row) const;

private:
    bool contains(QByteArrayView haystack) const;

    QString m_text;
    QByteArray m_asciiLower;  // the text in lower case, when it is all ASCII
    bool m_ascii = true;
};

// Orders two rows by a column: ids and addresses as numbers where they are
// numbers, times in time order, status running, not running, unknown; an
// empty cell after every other. Negative: a before b.
int CompareRows(const ServerRow& a, const ServerRow& b, int column);

class TServerListProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TServerListProxy(QObject* parent = nullptr);

    void setFilterText(const QString& text);
    QString filterText() const { return m_filter.text(); }

    // Sorts the rows inside each group; column -1 gives back the provider's order.
    void sortRows(int column, Qt::SortOrder order);

    // Server rows shown now, and in the whole list.
    int shownServers() const;
    int allServers() const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // The rows shown may have changed: after a filter, a sort or a new set of rows.
    void shownChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    ServerFilter m_filter;
};
