#pragma once

// The controls of the main window that the inventory and the server commands
// work on, and nothing else of the window. The window fills this in when it is
// created and installs it; it removes it (null) when it goes away. Workers reach
// these only through steps on the user-interface thread.

#include <functional>
#include <vector>

struct ServerChange;
class QAction;
class QTableWidget;
class QWidget;
class ServerListView;

// The six server commands of the list's popup menu.
struct ServerMenu {
    QAction* Menu_refresh = nullptr;
    QAction* Menu_boot = nullptr;
    QAction* Menu_reboot = nullptr;
    QAction* Menu_halt = nullptr;
    QAction* Menu_reos = nullptr;
    QAction* Menu_ResetPWD = nullptr;
};

struct InventoryUi {
    ServerListView* ServerList = nullptr;
    QWidget* SvrDetails = nullptr;      // the details panel
    QTableWidget* ListView1 = nullptr;  // the details list inside it
    ServerMenu menu;
    // After the cache took a refresh's answer, in the same step: what changed
    // since the refresh before (nothing, for the first one of a run).
    std::function<void(const std::vector<ServerChange>& changes)> serversRefreshed;
};

// User-interface thread only.
void SetInventoryUi(const InventoryUi* ui);
const InventoryUi* CurrentInventoryUi();
