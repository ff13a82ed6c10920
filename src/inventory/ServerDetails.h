#pragma once

// The details panel: two-column rows describing one cached server.

#include <QString>

#include "inventory/DetailRows.h"

class QTableWidget;
struct InventoryUi;

void SetupDetailsList(QTableWidget* list);

// Fills the main window's panel for the server (type code, id, account) from
// the cache, opening it; an empty id closes it. With several accounts the
// first row names the server's account.
void ShowServerDetails(const QString& serverType, const QString& id, int account = 0);
void ShowServerDetails(const InventoryUi& ui, const QString& serverType, const QString& id,
                       int account = 0);
