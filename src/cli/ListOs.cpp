#include "cli/ListOs.h"

#include <QCommandLineParser>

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
}

int ListOs::execute(const QStringList& args) {
    int exitCode = ExitDone;
    const auto parser = parse(args, &exitCode);
    if (!parser) return exitCode;
    if (!LoadAccount()) return ExitUsage;
    Server server;
    const QString id = parser->positionalArguments().at(1);
    exitCode = FetchServerFor(KindCommand::OsList, id, &server);
    if (exitCode != ExitDone) return exitCode;
    QStringList entries;
    exitCode = FetchOsEntries(server, &entries);
    if (exitCode != ExitDone) return exitCode;
    for (const QString& entry : entries) Out(entry);
    return ExitDone;
}

}  // namespace cli
