/*
 * Walks the main window's server list through its model, at most two levels deep, so a flat list
 * and a tree grouped under header rows read the same way. ServerIndex, ClickServer and ShownColumn
 * all use that walk, so they all skip headers and any rows a tree view hides.
 */
#include "ListDriver.h"

#include <functional>

#include <QAbstractItemView>
#include <QTest>
#include <QTreeView>

#include "app/iMain.h"
#include "inventory/ServerListView.h"

namespace testsupport {

namespace {

// A row counts as a header either through its HeaderRole flag or by having children, so an empty
// group that has the flag is still skipped.
bool IsHeader(const QModelIndex& index) {
    return index.data(HeaderRole).toBool() || index.model()->hasChildren(index);
}

// Visits every server row the view shows, in display order.
void EachServerRow(const QAbstractItemView* list,
                   const std::function<bool(const QModelIndex&)>& f) {
    const QAbstractItemModel* model = list->model();
    const auto* tree = qobject_cast<const QTreeView*>(list);
    // Only a QTreeView can hide rows this way; for any other view nothing counts as hidden.
    auto hidden = [&](const QModelIndex& index) {
        return tree && tree->isRowHidden(index.row(), index.parent());
    };
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex top = model->index(r, 0);
        if (hidden(top)) continue;
        if (!IsHeader(top)) {
            if (!f(top)) return;
            continue;
        }
        for (int c = 0; c < model->rowCount(top); ++c) {
            const QModelIndex row = model->index(c, 0, top);
            if (!hidden(row) && !f(row)) return;
        }
    }
}

}  // namespace

QModelIndex ServerIndex(const QAbstractItemView* list, const QString& id) {
    QModelIndex found;
    EachServerRow(list, [&](const QModelIndex& index) {
        // Returning false stops the walk at the first row whose column 0 shows id.
        if (index.data().toString() != id) return true;
        found = index;
        return false;
    });
    return found;
}

bool ClickServer(TMain& window, const QString& id) {
    QAbstractItemView* list = window.ServerList;
    const QModelIndex index = ServerIndex(list, id);
    if (!index.isValid()) return false;
    // Scrolling first puts the row's centre inside the viewport; the result is whether the click
    // really selected it.
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    return list->selectionModel()->isSelected(index);
}

QStringList ShownColumn(const QAbstractItemView* list, int column) {
    QStringList out;
    EachServerRow(list, [&](const QModelIndex& index) {
        out << index.siblingAtColumn(column).data().toString();
        return true;
    });
    return out;
}

}  // namespace testsupport
