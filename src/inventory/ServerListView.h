#pragma once

// The grouped server list: four group headers (top-level, not selectable) with
// the server rows under them, rebuilt whole from the cache every time.

#include <QString>

#include "api/ReadKinds.h"

class QTreeWidget;
class QTreeWidgetItem;
class TServerCache;

enum ServerGroup { GroupNone = -1, GroupDs1 = 0, GroupVs1 = 1, GroupVs2 = 2, GroupVs3 = 3 };

// Item data roles that tests and handlers read back.
constexpr int RowGroupRole = 0x0100 + 1;     // on column 0: the row's group, -1 for none
constexpr int StatusImageRole = 0x0100 + 2;  // on column 4: the status image index, -1 for none
constexpr int HeaderRole = 0x0100 + 3;       // on column 0 of a group header: true

// What one record shows in the list. Worked out from the record alone, so a
// worker can do it in advance.
struct ServerRowFields {
    int group = GroupNone;
    QString id, name, address, reftime;
    int image = -1;   // status image, -1 for a row outside every group
    QString plainId;  // "id" read as plain value, whatever the kind: what refresh-one matches
};
ServerRowFields RowFieldsOf(const Json& record);

void SetupServerList(QTreeWidget* list);
// Rebuilds the main window's list from the program's cache.
void RebuildServerList();
void RebuildServerList(QTreeWidget* list, const TServerCache& cache);
// Removes every server row (the list is empty until the next rebuild).
void ClearServerRows(QTreeWidget* list);

// The server type code of a group ("ds1" for 0 ...), empty for none.
QString ServerTypeOfGroup(int group);

struct SelectedServer {
    bool valid = false;
    int group = GroupNone;
    QString id;    // the row caption
    QString ip;    // the "IP" column
    QString name;  // the "名称" column
};
SelectedServer SelectedServerOf(const QTreeWidget* list);

// Every server row in display order (group 0 first, rows without a group last).
QList<QTreeWidgetItem*> ServerRows(const QTreeWidget* list);
