#include "inventory/Selection.h"

#include <QDesktopServices>
#include <QTableWidget>
#include <QUrl>

#include "inventory/DetailRows.h"
#include "inventory/InventoryUi.h"
#include "inventory/MenuStates.h"
#include "inventory/ServerDetails.h"
#include "inventory/ServerListView.h"

namespace {

// Counts selection changes, so a handler can tell that a newer one was handled
// while it waited in a box's event loop. User-interface thread only.
int g_selectionChanges = 0;

}  // namespace

void HandleServerListChange(const InventoryUi& ui) {
    const int change = ++g_selectionChanges;
    const SelectedServer selected = SelectedServerOf(ui.ServerList);
    if (!selected.valid) {
        // The rows stay behind the closed panel; the next selection replaces them.
        ui.SvrDetails->hide();
        DisableServerMenu(ui.menu);
        return;
    }
    const QString serverType = ServerTypeOfGroup(selected.group);
    if (serverType.isEmpty()) return;  // a record of an unknown kind offers nothing new

    ShowServerDetails(ui, serverType, selected.id, selected.account);
    // A bad resource list shows an error box, whose event loop may let a refresh
    // rebuild the list; that change has set the entries for what is selected now.
    if (change != g_selectionChanges) return;
    // Set even when the details stopped at a bad value: the entries of the
    // previous selection would offer the commands of another kind of server.
    ApplyServerMenuState(ui.menu, selected.group);
}

void OpenConsoleFromDetails(QTableWidget& details) {
    const QModelIndexList selected = details.selectionModel()->selectedIndexes();
    if (selected.isEmpty()) return;
    // Selection order is click order; the row that counts is the topmost one.
    int first = selected.first().row();
    for (const QModelIndex& index : selected) first = qMin(first, index.row());

    const QTableWidgetItem* caption = details.item(first, 0);
    const QTableWidgetItem* value = details.item(first, 1);
    if (!caption || !value || caption->text() != ConsoleRowCaption()) return;
    const QString text = value->text();
    if (text.size() <= 10) return;
    // The URL comes from the provider's answer: only a web page may be opened,
    // never a local file, a script or another program's scheme.
    const QUrl url(text);
    if (!url.isValid()) return;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return;
    QDesktopServices::openUrl(url);
}
