#pragma once

// Finding and selecting servers in the main window's list through its model,
// as the view shows them, whatever kind of view it is.

#include <QModelIndex>
#include <QString>
#include <QStringList>

class QAbstractItemView;
class TMain;

namespace testsupport {

// The first server row (not a group header) whose "编号" shows id; invalid when none.
QModelIndex ServerIndex(const QAbstractItemView* list, const QString& id);
// Clicks the row as a user does; false when there is no such row.
bool ClickServer(TMain& window, const QString& id);
// The server rows in display order, each as the texts of the given column.
QStringList ShownColumn(const QAbstractItemView* list, int column);

}  // namespace testsupport
