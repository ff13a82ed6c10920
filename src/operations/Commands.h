#pragma once

// The server commands of the popup menu, as the main window's handlers call them.

#include <QString>

#include "inventory/ServerListView.h"

// "boot", "halt" or "reboot" for the selected server, sent at once without a question.
void StartPowerCommand(const QString& operstr, const SelectedServer& row);
// Resets the root password (after a warning), or shows a "vs2" server's initial one.
void RootPasswordCommand(const SelectedServer& row);
// Fetches the OS list and opens the reinstall dialog.
void ReinstallCommand(const SelectedServer& row);
