#pragma once

// "导出列表…": the servers the list shows (the filter applies, in the list's
// order) saved as CSV or JSON, in the same formats as quorvane-cli's.

#include <QString>

class ServerListView;

// Writes the rows shown to path (JSON for ".json", else CSV), replacing the
// file in one step. False with *error when it cannot be written.
bool ExportShownServers(const ServerListView* list, const QString& path, int* count,
                        QString* error);

// The menu command: asks for the file, writes it and says how it went.
void ExportServerList(const ServerListView* list);
