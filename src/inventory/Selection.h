#pragma once

// What a change of the server list's selection does: the details panel and the
// server commands of the popup menu follow the selected server's kind.

class QTableWidget;
struct InventoryUi;

void HandleServerListChange(const InventoryUi& ui);
// A click in the details list: the "打开VNC" row opens the server's console.
void OpenConsoleFromDetails(QTableWidget& details);
