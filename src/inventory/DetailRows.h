#pragma once

// The rows of the details panel for one server record, as caption and value:
// the same rows wherever they are shown (the panel, the command line).

#include <QList>
#include <QString>

#include "api/ReadKinds.h"

struct DetailRow {
    QString caption;
    QString value;
    // The value joins a list, each item followed by "," (the last one too, as
    // the panel shows it).
    bool joined = false;
};

// The caption of the row that holds a server's remote-console URL ("打开VNC"),
// as the rows show it.
QString ConsoleRowCaption();

// Whether a server type code has rows at all ("ds1" to "vs3").
bool HasDetailRows(const QString& serverType);

// The rows for a record of a server type code. When a resource-list part is not
// a whole number, the rows stop before it and *error names the fault.
QList<DetailRow> DetailRowsFor(const QString& serverType, const Json& record, QString* error);
