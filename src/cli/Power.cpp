/*
 * Boot, reboot and shutdown share one ServerCommand class, set apart by the provider action, the
 * display name and an optional kind rule. Each server id gets one command request. Success is
 * written to standard output, and failure to standard error with the exit code its cause calls
 * for.
 */
#include "cli/Power.h"

#include <QCommandLineParser>

#include "api/ApiUrls.h"
#include "api/CallApi.h"
#include "api/Envelope.h"
#include "cli/Output.h"

namespace cli {

Power::Power(const QString& commandName, const char* action, const char* displayName,
             const char* text, std::optional<KindCommand> rule)
    : m_action(QString::fromLatin1(action)), m_displayName(CliText::tr(displayName)) {
    name = commandName;
    description = CliText::tr(text);
    arguments = {
        {QStringLiteral("ID"), CliText::tr("服务器编号，可以有多个。"), QStringLiteral("ID...")}};
    minArguments = 1;
    maxArguments = -1;
    // The record is asked for exactly when there is a kind rule to check against it.
    m_asksRecord = rule.has_value();
    m_kindRule = rule;
    m_refusalSaysNotSent = true;
    // Only a shutdown is for a server that no longer runs.
    offerWait(m_action != QLatin1String("halt"));
}

int Power::executeWithServer(const QCommandLineParser&, const Server& server) {
    const QString& id = server.id;
    const Json envelope = CallApi(UrlCommand(m_action, id));
    if (SucceededByJsonText(envelope)) {
        Out(id + QStringLiteral(": ") + SucceededText(m_displayName));
        return ExitDone;
    }
    Err(id + QStringLiteral(": ") + FailureLine(FailedText(m_displayName)));
    // The exit code depends on whether LastApiFailure recorded a failure: ExitUnreachable if it
    // did, ExitFailed if not.
    return ExitOfFailedRequest();
}

std::unique_ptr<Command> MakeBoot() {
    return std::make_unique<Power>(
        QStringLiteral("boot"), "boot", QT_TRANSLATE_NOOP("CliText", "启动"),
        QT_TRANSLATE_NOOP("CliText", "启动服务器（只用于 VPS；其他类型用 reboot 启动）。"),
        KindCommand::Boot);
}

std::unique_ptr<Command> MakeReboot() {
    return std::make_unique<Power>(
        QStringLiteral("reboot"), "reboot", QT_TRANSLATE_NOOP("CliText", "重启/启动"),
        QT_TRANSLATE_NOOP("CliText", "重启服务器；已关机的服务器（VPS 除外）由此启动。"),
        // Every kind takes a reboot, so it goes out at once: one request per server.
        std::nullopt);
}

// The command is called shutdown but its provider action is halt. That action is also the one that
// turns the wait offer off.
std::unique_ptr<Command> MakeShutdown() {
    return std::make_unique<Power>(
        QStringLiteral("shutdown"), "halt", QT_TRANSLATE_NOOP("CliText", "关闭"),
        QT_TRANSLATE_NOOP("CliText", "关闭服务器（独立服务器不支持）。"), KindCommand::Halt);
}

}  // namespace cli
