#pragma once

// The details panel: two-column rows describing one cached server.

#include <QList>
#include <QString>

#include "api/ReadKinds.h"

class QTableWidget;
struct InventoryUi;

struct DetailRow {
    QString caption;
    QString value;
};

void SetupDetailsList(QTableWidget* list);

// The rows for a record of a server type code. When a resource-list part is not
// a whole number, the rows stop before it and *error names the fault.
QList<DetailRow> DetailRowsFor(const QString& serverType, const Json& record, QString* error);

// Fills the main window's panel for the server (type code, id) from the cache,
// opening it; an empty id closes it.
void ShowServerDetails(const QString& serverType, const QString& id);
void ShowServerDetails(const InventoryUi& ui, const QString& serverType, const QString& id);
