/*
 * Prints the initial root password kept in a server's stored record and changes nothing on the
 * server. The kind rule decides which servers may ask for it.
 */
#include "cli/InitialPassword.h"

#include <QCommandLineParser>

#include "api/JsonParse.h"
#include "cli/Output.h"

namespace cli {

InitialPassword::InitialPassword() {
    name = QStringLiteral("initial-password");
    description =
        CliText::tr("显示“云服务器--全球”服务器安装时的初始 root 密码（重装后也只有初始密码）。");
    arguments = {{QStringLiteral("ID"), CliText::tr("服务器编号。"), QStringLiteral("ID")}};
    minArguments = maxArguments = 1;
    m_kindRule = KindCommand::InitialPassword;
}

int InitialPassword::executeWithServer(const QCommandLineParser&, const Server& server) {
    const Json record = ParseJsonObject(QString::fromUtf8(server.record));
    // A record without the field is reported as a failure rather than printed as an empty
    // password, which a script would take for success.
    if (!record.contains("default_password")) {
        Err(server.id + QStringLiteral(": ") + CliText::tr("服务商的记录里没有初始密码"));
        return ExitFailed;
    }
    // OutValue keeps the password exact in a pipe or file and escapes control characters only on a
    // terminal.
    OutValue(PlainValueOf(record, "default_password"));
    return ExitDone;
}

}  // namespace cli
