#pragma once

// The grouped server list `ServerList`: a tree view over ServerModel with the
// four group headers (shown only while their group has servers, always
// expanded, their caption across the whole row) and the servers under them.
//
// Code that turns an index of the view into a server goes through SourceIndex()
// and ServerRowAt(), which look through any proxy model set between the view
// and ServerModel.

#include <QList>
#include <QModelIndex>
#include <QString>
#include <QTreeView>

#include "inventory/ServerModel.h"

class TServerCache;
class ServerListProxy;

class ServerListView : public QTreeView {
    Q_OBJECT
public:
    explicit ServerListView(QWidget* parent = nullptr);

    // The model of the servers, whatever model() is (it may be a proxy over this one).
    ServerModel* serverModel() const { return m_servers; }
    // The filter and sort between that model and the view.
    ServerListProxy* listProxy() const { return m_proxy; }

    // Drawn in the middle of the list while it shows no server: what to do next.
    // It is the list's accessible description meanwhile.
    void setEmptyText(const QString& text);
    QString emptyText() const { return m_emptyText; }
    // True while at least one server row is shown.
    bool showsServers() const;
    // Widens each column that is narrower than its caption with the sort mark
    // beside it (translated captions can be longer than the drawn widths allow).
    void fitColumnsToCaptions();
    // Per column, the width its widest text needs (0 for the columns not measured).
    QList<int> neededWidths() const;

    void setModel(QAbstractItemModel* model) override;

Q_SIGNALS:
    // Every change of the selection, by the user or by the program.
    void serverSelectionChanged();
    // The rows' texts changed: neededWidths() may differ.
    void textsChanged();

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void paintEvent(QPaintEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    void showGroups();
    void describeEmptyList();

    ServerModel* m_servers = nullptr;
    ServerListProxy* m_proxy = nullptr;
    QString m_emptyText;
    QList<QMetaObject::Connection> m_modelConnections;
};

// The index of ServerModel behind an index of a view (or of a proxy chain).
QModelIndex SourceIndex(const QModelIndex& index);
// The cache row behind an index of the list; null for a header or no row.
const ServerRow* ServerRowAt(const QModelIndex& index);

// Rebuilds the main window's list from the program's cache.
void RebuildServerList();
// Shows the cache in the list: nothing is selected afterwards. Rows of the cache
// replaced since the list last showed it are replaced in place; any other change
// resets the list.
void RebuildServerList(ServerListView* list, const TServerCache& cache);
// Removes every server row (the list is empty until the next rebuild).
void ClearServerRows(ServerListView* list);

struct SelectedServer {
    bool valid = false;
    int group = GroupNone;
    QString id;       // the row caption
    QString ip;       // the "IP" column
    QString name;     // the "名称" column
    int account = 0;  // the row's account (ServerAccounts.h)
};
SelectedServer SelectedServerOf(const ServerListView* list);

// Every server row of the list in display order, as indexes of the view's model
// (column 0): group 0 first, rows without a group last.
QList<QModelIndex> ServerRows(const ServerListView* list);
