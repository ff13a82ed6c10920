#include "cli/InitialPassword.h"

#include <QCommandLineParser>

#include "api/JsonParse.h"
#include "cli/Output.h"
#include "cli/Provider.h"

namespace cli {

InitialPassword::InitialPassword() {
    name = QStringLiteral("initial-password");
    description =
        CliText::tr("显示“云服务器--全球”服务器安装时的初始 root 密码（重装后也只有初始密码）。");
    arguments = {{QStringLiteral("ID"), CliText::tr("服务器编号。"), QStringLiteral("ID")}};
    minArguments = maxArguments = 1;
}

int InitialPassword::execute(const QStringList& args) {
    int exitCode = ExitDone;
    const auto parser = parse(args, &exitCode);
    if (!parser) return exitCode;
    if (!LoadAccount()) return ExitUsage;
    Server server;
    const QString id = parser->positionalArguments().at(1);
    exitCode = FetchServerFor(KindCommand::InitialPassword, id, &server);
    if (exitCode != ExitDone) return exitCode;
    const Json record = ParseJsonObject(QString::fromUtf8(server.record));
    if (!record.contains("default_password")) {
        Err(id + QStringLiteral(": ") + CliText::tr("服务商的记录里没有初始密码"));
        return ExitFailed;
    }
    OutValue(PlainValueOf(record, "default_password"));
    return ExitDone;
}

}  // namespace cli
