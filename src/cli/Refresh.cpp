#include "cli/Refresh.h"

#include <QCommandLineParser>

#include "api/JsonParse.h"
#include "cli/Output.h"
#include "inventory/ServerTable.h"

namespace cli {

Refresh::Refresh() {
    name = QStringLiteral("refresh");
    description = CliText::tr("向服务商取一台服务器的最新记录，像 list 一样输出。");
    options << RowFormatOptions();
    arguments = {{QStringLiteral("ID"), CliText::tr("服务器编号。"), QStringLiteral("ID")}};
    minArguments = maxArguments = 1;
}

int Refresh::checkBeforeSending(const QCommandLineParser& parser) {
    return RowFormatOf(parser, &m_format) ? ExitDone : ExitUsage;
}

int Refresh::executeWithServer(const QCommandLineParser&, const Server& server) {
    // The cache key, as a refresh-all would have made it: the kind's own code
    // (also one outside the four) followed by the id.
    const QByteArray key =
        PlainValueOf(ParseJsonObject(QString::fromUtf8(server.record)), "servertype").toUtf8() +
        QByteArray::fromStdString(server.fields.plainId);
    ServerTable table;
    table.append(ServerRow(server.record, key, server.fields));
    if (!WriteRows(table, {0}, m_format)) {
        Err(CliText::tr("无法写出结果（标准输出已关闭？）"));
        return ExitUsage;
    }
    return ExitDone;
}

}  // namespace cli
