/*
 * Saves the servers the list view shows to CSV or JSON, and wraps that as a menu command with a
 * file dialog and a notice of the outcome. Writing goes through QSaveFile, so the target file is
 * replaced only when commit succeeds.
 */
#include "inventory/ListExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include "base/Boxes.h"
#include "base/Notices.h"
#include "base/SaveDialog.h"
#include "inventory/ServerAccounts.h"
#include "inventory/ServerExport.h"
#include "inventory/ServerListView.h"

bool ExportShownServers(const ServerListView* list, const QString& path, int* count,
                        QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // Whose each server is, only when there are several to tell apart.
    const bool withAccount = SeveralAccounts();
    // Names are kept in ServerAccounts order, so a row's account index picks its name; an index
    // out of range gives an empty name.
    QList<QByteArray> accounts;
    for (const ServerAccount& account : ServerAccounts()) accounts.append(account.name.toUtf8());
    ServerRowWriter writer(&file, ExportFormatOfFile(path), withAccount);
    for (const QModelIndex& index : ServerRows(list))
        if (const ServerRow* row = ServerRowAt(index))
            writer.add(*row, withAccount ? QByteArrayView(accounts.value(row->account()))
                                         : QByteArrayView());
    // Commit is only attempted after the writer has finished; when either fails, the old file is
    // left as it was.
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
    // An empty path means the dialog was cancelled.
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
