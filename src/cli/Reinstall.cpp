/*
 * Erases a server and installs the operating system named by --os. checkBeforeSending refuses
 * before any request when --os is empty or --yes is missing. executeWithServer then fetches the
 * systems offered for the server, matches the name against them and sends the reinstall with the
 * data derived from the matched entry.
 */
#include "cli/Reinstall.h"

#include <QCommandLineParser>

#include "api/ApiUrls.h"
#include "api/CallApi.h"
#include "api/Envelope.h"
#include "cli/Output.h"
#include "operations/OsList.h"

namespace cli {

Reinstall::Reinstall() {
    name = QStringLiteral("reinstall");
    description = CliText::tr("重装服务器的操作系统：服务器上现有的数据全部会被清除。");
    options << QCommandLineOption(
                   QStringLiteral("os"),
                   CliText::tr("要安装的系统：os-list 列出的一行，或“:”之前的编号。"),
                   QStringLiteral("NAME"))
            << QCommandLineOption(
                   QStringLiteral("yes"),
                   CliText::tr("确认：我已了解并且接受，服务器内所有数据都会被清除。"));
    arguments = {{QStringLiteral("ID"), CliText::tr("服务器编号。"), QStringLiteral("ID")}};
    minArguments = maxArguments = 1;
    m_kindRule = KindCommand::Reinstall;
    m_refusalSaysNotSent = true;
    offerWait(true);
}

int Reinstall::checkBeforeSending(const QCommandLineParser& parser) {
    // The empty --os check comes first, so a missing system is reported even when --yes was given.
    if (parser.value(QStringLiteral("os")).isEmpty()) {
        Err(CliText::tr("请先选择系统（--os，可选的见 os-list）"));
        return ExitUsage;
    }
    if (!parser.isSet(QStringLiteral("yes"))) {
        Err(
            CliText::tr("重装系统会清除服务器内所有数据，物理机安装大约需要一个小时，云服务器大约需"
                        "要数分钟。"));
        Err(CliText::tr("没有发送任何请求；确认要重装请加上 --yes。"));
        return ExitUsage;
    }
    return ExitDone;
}

int Reinstall::executeWithServer(const QCommandLineParser& parser, const Server& server) {
    const QString& id = server.id;
    const QString wanted = parser.value(QStringLiteral("os"));
    // Only a system the provider offers for this server, as the dialog's list.
    QStringList entries;
    const int exitCode = FetchOsEntries(server, &entries);
    if (exitCode != ExitDone) return exitCode;
    QString chosen;
    // An entry equal to the name wins. If several are equal, the last one is kept.
    for (const QString& entry : entries)
        if (entry == wanted) chosen = entry;
    // Without an exact match, and only for kinds other than ds1, the name is compared with what
    // ReinstallData derives from each entry. The first match is kept.
    if (chosen.isNull() && server.type != QLatin1String("ds1"))
        for (const QString& entry : entries)
            if (chosen.isNull() && ReinstallData(server.type, entry) == wanted) chosen = entry;
    // A name matching nothing is a usage error, and no reinstall request is sent.
    if (chosen.isNull()) {
        Err(id + QStringLiteral(": ") +
            CliText::tr("没有“%1”这个系统，可选的见 quorvane-cli os-list %2，没有发送")
                .arg(wanted, id));
        return ExitUsage;
    }

    const QString displayName = CliText::tr("重装系统");
    const Json envelope = CallApi(UrlReinstall(id, ReinstallData(server.type, chosen)));
    if (!SucceededByJsonText(envelope)) {
        Err(id + QStringLiteral(": ") + FailureLine(FailedText(displayName)));
        return ExitOfFailedRequest();
    }
    // The success line goes to standard error, so standard output holds only the password when one
    // is printed.
    Err(id + QStringLiteral(": ") + SucceededText(displayName));
    // As in the window, only a "vs1" server's answer carries the new password.
    if (server.type == QLatin1String("vs1")) OutValue(PlainValueOf(envelope, "msg"));
    return ExitDone;
}

}  // namespace cli
