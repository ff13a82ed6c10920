#pragma once

// The details panel: two-column rows describing one cached server.

#include <QString>

#include "inventory/DetailRows.h"

class QTableWidget;
struct InventoryUi;

void SetupDetailsList(QTableWidget* list);

// Fills the main window's panel for the server (type code, id) from the cache,
// opening it; an empty id closes it.
void ShowServerDetails(const QString& serverType, const QString& id);
void ShowServerDetails(const InventoryUi& ui, const QString& serverType, const QString& id);
