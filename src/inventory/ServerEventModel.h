#pragma once

// The events page's rows: every change the refreshes of this run found, the
// newest refresh first and each refresh's changes in the order they were
// found. Kept for the run up to a limit; past it the oldest go.

#include <array>
#include <deque>
#include <vector>

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QString>

#include "inventory/ServerChanges.h"

class ServerEventModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { TimeColumn, AccountColumn, IdColumn, NameColumn, ChangeColumn, ColumnCount };
    static constexpr int kMostEvents = 10000;

    explicit ServerEventModel(QObject* parent = nullptr);

    // One refresh's changes, in one step however many there are.
    void addChanges(const std::vector<ServerChange>& changes);
    void clear();

    // The text of a cell, as shown and copied.
    QString text(int row, int column) const;
    // Whether any cell of the row contains the text, letter case ignored.
    bool rowContains(int row, const QString& needle) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Event {
        QString time;  // shared by the events of one refresh
        QString account;
        QString id;
        QString name;
        ServerChangeKind what;
    };
    std::deque<Event> m_events;  // as shown: the newest first
    std::array<QString, 4> m_changeTexts;
};

// The events that contain the text typed above them.
class ServerEventFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit ServerEventFilter(ServerEventModel* events, QObject* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return m_text; }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

private:
    ServerEventModel* m_events;
    QString m_text;
};

// The rows as text to copy: cells between tabs, one row a line.
QString EventRowsText(const ServerEventModel& events, const std::vector<int>& rows);
