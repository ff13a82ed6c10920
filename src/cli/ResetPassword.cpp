/*
 * Asks the provider to reset a server's root password, which restarts the server, and prints the
 * new password. Without --yes, checkBeforeSending ends with a usage code before any request is
 * made.
 */
#include "cli/ResetPassword.h"

#include <QCommandLineParser>

#include "api/ApiUrls.h"
#include "api/CallApi.h"
#include "api/Envelope.h"
#include "cli/Output.h"

namespace cli {

ResetPassword::ResetPassword() {
    name = QStringLiteral("reset-password");
    description = CliText::tr("重置服务器的 root 密码（会重启服务器）；新密码写到标准输出。");
    options << QCommandLineOption(QStringLiteral("yes"),
                                  CliText::tr("确认：重置需要重启服务器，未保存的数据可能丢失。"));
    arguments = {{QStringLiteral("ID"), CliText::tr("服务器编号。"), QStringLiteral("ID")}};
    minArguments = maxArguments = 1;
    m_kindRule = KindCommand::ResetPassword;
    m_refusalSaysNotSent = true;
}

int ResetPassword::checkBeforeSending(const QCommandLineParser& parser) {
    if (!parser.isSet(QStringLiteral("yes"))) {
        Err(CliText::tr("重置root密码需要重启服务器，这有可能导致未保存的数据丢失。"));
        Err(CliText::tr("没有发送任何请求；确认要重置请加上 --yes。"));
        return ExitUsage;
    }
    return ExitDone;
}

int ResetPassword::executeWithServer(const QCommandLineParser&, const Server& server) {
    const QString& id = server.id;
    const QString displayName = CliText::tr("重置root密码");
    const Json envelope = CallApi(UrlCommand(QStringLiteral("resetpwd"), id));
    if (!SucceededByJsonText(envelope)) {
        Err(id + QStringLiteral(": ") + FailureLine(FailedText(displayName)));
        return ExitOfFailedRequest();
    }
    // The success line goes to standard error so that a script can take standard output whole as
    // the password.
    Err(id + QStringLiteral(": ") + SucceededText(displayName));
    // The new password comes from the answer's msg field and is written exactly, unless standard
    // output is a terminal.
    OutValue(PlainValueOf(envelope, "msg"));
    return ExitDone;
}

}  // namespace cli
