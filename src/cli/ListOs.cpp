/*
 * Prints the operating systems a server can be reinstalled with, one entry per line, exactly as
 * FetchOsEntries returns them for the server.
 */
#include "cli/ListOs.h"

#include "cli/Output.h"
#include "cli/Provider.h"

namespace cli {

ListOs::ListOs() {
    name = QStringLiteral("os-list");
    description = CliText::tr(
        "列出可以给服务器重装的操作系统，每行一个（reinstall --os 用其中一行，"
        "或“:”之前的编号）。");
    arguments = {{QStringLiteral("ID"), CliText::tr("服务器编号。"), QStringLiteral("ID")}};
    minArguments = maxArguments = 1;
    m_kindRule = KindCommand::OsList;
}

int ListOs::executeWithServer(const QCommandLineParser&, const Server& server) {
    QStringList entries;
    const int exitCode = FetchOsEntries(server, &entries);
    // FetchOsEntries has already written the message, so only its exit code is passed on.
    if (exitCode != ExitDone) return exitCode;
    for (const QString& entry : entries) Out(entry);
    return ExitDone;
}

}  // namespace cli
