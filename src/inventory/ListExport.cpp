#include "inventory/ListExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include "base/Boxes.h"
#include "base/Notices.h"
#include "base/SaveDialog.h"
#include "inventory/ServerExport.h"
#include "inventory/ServerListView.h"

bool ExportShownServers(const ServerListView* list, const QString& path, int* count,
                        QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    ServerRowWriter writer(&file, ExportFormatOfFile(path));
    for (const QModelIndex& index : ServerRows(list))
        if (const ServerRow* row = ServerRowAt(index)) writer.add(*row);
    if (!writer.finish() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    *count = writer.count();
    return true;
}

void ExportServerList(const ServerListView* list) {
    const QString path = AskSaveFileName(
        QCoreApplication::translate("ListExport", "导出列表"), QStringLiteral("servers.csv"),
        {QCoreApplication::translate("ListExport", "CSV 文件 (*.csv)"),
         QCoreApplication::translate("ListExport", "JSON 文件 (*.json)")});
    if (path.isEmpty()) return;
    int count = 0;
    QString error;
    if (!ExportShownServers(list, path, &count, &error)) {
        ShowBox(QCoreApplication::translate("ListExport", "无法导出列表到“%1”。")
                    .arg(QDir::toNativeSeparators(path)),
                error);
        return;
    }
    PostNotice(QCoreApplication::translate("ListExport", "已导出 %1 台服务器到“%2”")
                   .arg(count)
                   .arg(QDir::toNativeSeparators(path)));
}
