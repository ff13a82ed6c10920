#include "inventory/ServerListView.h"

#include <array>

#include <QHeaderView>
#include <QTreeWidget>

#include "api/JsonParse.h"
#include "app/iMain.h"
#include "base/StatusImages.h"
#include "inventory/ServerCache.h"

namespace {

struct GroupKeys {
    const char* type;
    const char* header;
    const char* statusKey;
    const char* online;
    const char* nameKey;
    const char* addressKey;  // null: the "ips" array
};

constexpr std::array<GroupKeys, 4> kGroups = {{
    {"ds1", "独立服务器", "active", "1", "name", "ipaddress"},
    {"vs1", "云服务器--美西", "status", "online", "hostname", nullptr},
    {"vs2", "云服务器--全球", "server_state", "ok", "label", "main_ip"},
    {"vs3", "VPS", "vmstat", "online", "hostname", "ipaddress"},
}};

QString Text(const Json& record, const char* key) {
    QString text;
    TryGetText(record, key, text);
    return text;
}

QString JoinedAddresses(const Json& record) {
    const Json* ips = TryGetArray(record, "ips");
    return ips ? JoinedPlainValues(*ips) : QString();
}

QTreeWidgetItem* GroupHeader(const QTreeWidget* list, int group) {
    return list->topLevelItem(group);
}

QTreeWidgetItem* BuildRow(const ServerRowFields& f) {
    QTreeWidgetItem* row =
        f.group == GroupNone
            ? new QTreeWidgetItem
            : new QTreeWidgetItem(QStringList{f.id, f.name, f.address, f.reftime, QString()});
    row->setData(0, RowGroupRole, f.group);
    row->setData(4, StatusImageRole, f.image);
    if (f.group != GroupNone) row->setIcon(4, StatusIcon(f.image));
    return row;
}

}  // namespace

ServerRowFields RowFieldsOf(const Json& record) {
    ServerRowFields f;
    f.plainId = PlainValueOf(record, "id");
    const QString type = PlainValueOf(record, "servertype");
    for (int g = 0; g < int(kGroups.size()); ++g) {
        const GroupKeys& k = kGroups[g];
        if (type != QLatin1String(k.type)) continue;
        f.group = g;
        f.image = StatusUnknown;
        QString state;
        if (TryGetText(record, k.statusKey, state))
            f.image = state == QLatin1String(k.online) ? StatusRunning : StatusStopped;
        f.id = Text(record, "id");
        f.name = Text(record, k.nameKey);
        f.address = k.addressKey ? Text(record, k.addressKey) : JoinedAddresses(record);
        f.reftime = Text(record, "reftime");
        break;
    }
    return f;
}

QString ServerTypeOfGroup(int group) {
    if (group < 0 || group >= int(kGroups.size())) return {};
    return QLatin1String(kGroups[group].type);
}

void SetupServerList(QTreeWidget* list) {
    list->setColumnCount(5);
    list->setHeaderLabels({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("IP"),
                           QStringLiteral("更新"), QStringLiteral("状态")});
    const int widths[] = {130, 300, 150, 180, 50};
    for (int c = 0; c < 5; ++c) list->setColumnWidth(c, widths[c]);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSortingEnabled(false);
    list->setRootIsDecorated(false);
    list->setIndentation(0);
    list->setUniformRowHeights(true);
    list->setItemsExpandable(false);
    list->setExpandsOnDoubleClick(false);
    list->setAllColumnsShowFocus(true);

    QFont headerFont = list->font();
    headerFont.setBold(true);
    for (int g = 0; g < int(kGroups.size()); ++g) {
        auto* header = new QTreeWidgetItem(list);
        header->setText(0, QString::fromUtf8(kGroups[g].header));
        header->setData(0, HeaderRole, true);
        header->setData(0, RowGroupRole, g);
        header->setFlags(Qt::ItemIsEnabled);
        header->setFirstColumnSpanned(true);
        header->setFont(0, headerFont);
        header->setForeground(0, QColor(0x1f, 0x4e, 0x9a));
        header->setExpanded(true);
        header->setHidden(true);
    }
}

void ClearServerRows(QTreeWidget* list) {
    // Clearing the selection first gives one change notice instead of one per row.
    list->clearSelection();
    list->setCurrentItem(nullptr);
    while (list->topLevelItemCount() > int(kGroups.size()))
        delete list->takeTopLevelItem(list->topLevelItemCount() - 1);
    for (int g = 0; g < int(kGroups.size()); ++g) {
        QTreeWidgetItem* header = GroupHeader(list, g);
        qDeleteAll(header->takeChildren());
        header->setHidden(true);
    }
}

void RebuildServerList(QTreeWidget* list, const TServerCache& cache) {
    ClearServerRows(list);
    list->setEnabled(false);
    list->setUpdatesEnabled(false);

    std::array<QList<QTreeWidgetItem*>, 4> rows;
    QList<QTreeWidgetItem*> bare;
    const int n = cache.count();
    for (int i = 0; i < n; ++i) {
        const ServerRowFields* known = cache.rowFields(i);
        const ServerRowFields fields =
            known ? *known : RowFieldsOf(ParseJsonObject(cache.value(i)));
        QTreeWidgetItem* row = BuildRow(fields);
        (fields.group == GroupNone ? bare : rows[fields.group]).append(row);
    }
    for (int g = 0; g < int(kGroups.size()); ++g) {
        QTreeWidgetItem* header = GroupHeader(list, g);
        header->addChildren(rows[g]);
        header->setHidden(rows[g].isEmpty());
        header->setExpanded(true);
    }
    // A record of an unknown kind still gets its (empty) row, outside every group.
    list->addTopLevelItems(bare);

    list->setUpdatesEnabled(true);
    list->setEnabled(true);
}

void RebuildServerList() {
    if (Main) RebuildServerList(Main->ServerList, ServerCache);
}

SelectedServer SelectedServerOf(const QTreeWidget* list) {
    SelectedServer s;
    const auto items = list->selectedItems();
    if (items.isEmpty()) return s;
    const QTreeWidgetItem* row = items.first();
    if (row->data(0, HeaderRole).toBool()) return s;
    s.valid = true;
    s.group = row->data(0, RowGroupRole).toInt();
    s.id = row->text(0);
    s.ip = row->text(2);
    s.name = row->text(1);
    return s;
}

QList<QTreeWidgetItem*> ServerRows(const QTreeWidget* list) {
    QList<QTreeWidgetItem*> all;
    for (int t = 0; t < list->topLevelItemCount(); ++t) {
        QTreeWidgetItem* top = list->topLevelItem(t);
        if (top->data(0, HeaderRole).toBool()) {
            for (int c = 0; c < top->childCount(); ++c) all.append(top->child(c));
        } else {
            all.append(top);
        }
    }
    return all;
}
