#include "inventory/ServerDetails.h"

#include <algorithm>

#include <QCoreApplication>
#include <QHeaderView>
#include <QTableWidget>

#include "api/JsonParse.h"
#include "base/Boxes.h"
#include "base/PlainHeader.h"
#include "inventory/InventoryUi.h"
#include "inventory/ServerAccounts.h"
#include "inventory/ServerCache.h"

namespace {

void FillList(QTableWidget* list, const QList<DetailRow>& rows) {
    list->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < 2; ++c) {
            const QString& text = c == 0 ? rows[r].caption : rows[r].value;
            auto* item = new QTableWidgetItem(text);
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            // The arrows move the current cell down the caption column, while
            // the whole row is selected: a screen reader hears the row.
            if (c == 0 && !rows[r].value.isEmpty())
                item->setData(Qt::AccessibleTextRole,
                              QCoreApplication::translate("ServerDetails", "%1：%2")
                                  .arg(rows[r].caption, rows[r].value));
            list->setItem(r, c, item);
        }
    }
}

void CompactRows(QTableWidget* list) {
    const int height = list->fontMetrics().height() + 4;
    list->verticalHeader()->setMinimumSectionSize(height);
    list->verticalHeader()->setDefaultSectionSize(height);
}

}  // namespace

void SetupDetailsList(QTableWidget* list) {
    auto* header = new PlainHeader(Qt::Horizontal, list);
    header->setSectionsClickable(true);
    list->setHorizontalHeader(header);
    list->setColumnCount(2);
    list->setHorizontalHeaderLabels({QCoreApplication::translate("ServerDetails", "属性"),
                                     QCoreApplication::translate("ServerDetails", "值")});
    list->setColumnWidth(0, 100);
    list->setColumnWidth(1, 150);
    // The value column takes whatever width the panel has, so widening the
    // panel shows more of a cut value.
    list->horizontalHeader()->setStretchLastSection(true);
    list->horizontalHeader()->setSectionsMovable(false);
    list->verticalHeader()->hide();
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    CompactRows(list);
    list->setShowGrid(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setWordWrap(false);
    list->setSortingEnabled(false);
    // Tab leaves the list as it leaves any other control; the arrows move inside.
    list->setTabKeyNavigation(false);
    // The list shows the panel's colour rather than a white edit field.
    list->setBackgroundRole(QPalette::Window);
    list->viewport()->setBackgroundRole(QPalette::Window);
}

void ShowServerDetails(const InventoryUi& ui, const QString& serverType, const QString& id,
                       int account) {
    QTableWidget* list = ui.ListView1;
    if (id.isEmpty()) {
        ui.SvrDetails->hide();
        list->setRowCount(0);
        return;
    }
    if (!HasDetailRows(serverType)) return;
    ui.SvrDetails->show();
    list->setRowCount(0);
    // A key missing from the cache (a refresh-all is replacing it) parses as an
    // empty record: the panel opens without rows until the list is rebuilt.
    const Json record = ParseJsonObject(ServerCache.valueByKey(CacheKey(serverType, id), account));
    QString error;
    QList<DetailRow> rows = DetailRowsFor(serverType, record, &error);
    if (SeveralAccounts())
        rows.prepend({QCoreApplication::translate("ServerDetails", "账号"), AccountName(account)});
    CompactRows(list);
    FillList(list, rows);
    // A caption longer than its column (a translated one) widens it; the
    // Chinese ones fit the drawn width.
    const int drawn = list->columnWidth(0);
    list->resizeColumnToContents(0);
    list->setColumnWidth(0, std::max(drawn, list->columnWidth(0)));
    if (!error.isEmpty()) ShowErrorBox(error);
}

void ShowServerDetails(const QString& serverType, const QString& id, int account) {
    if (const InventoryUi* ui = CurrentInventoryUi())
        ShowServerDetails(*ui, serverType, id, account);
}
