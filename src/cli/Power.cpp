#include "cli/Power.h"

#include <QCommandLineParser>

#include "api/ApiUrls.h"
#include "api/CallApi.h"
#include "api/Envelope.h"
#include "cli/Output.h"

namespace cli {

Power::Power(const QString& commandName, const char* action, const char* displayName,
             const char* text, bool checksKind, KindCommand rule)
    : m_action(QString::fromLatin1(action)),
      m_displayName(CliText::tr(displayName)),
      m_checksKind(checksKind),
      m_rule(rule) {
    name = commandName;
    description = CliText::tr(text);
    arguments = {
        {QStringLiteral("ID"), CliText::tr("服务器编号，可以有多个。"), QStringLiteral("ID...")}};
    minArguments = 1;
    maxArguments = -1;
}

int Power::execute(const QStringList& args) {
    int exitCode = ExitDone;
    const auto parser = parse(args, &exitCode);
    if (!parser) return exitCode;
    if (!LoadAccount()) return ExitUsage;
    const QStringList ids = parser->positionalArguments().mid(1);
    // Every server gets its turn; the run ends with the worst of the outcomes.
    int worst = ExitDone;
    for (const QString& id : ids) {
        if (m_checksKind) {
            Server server;
            const int fetched = FetchServer(id, &server);
            if (fetched != ExitDone) {
                worst = qMax(worst, fetched);
                continue;
            }
            const QString refusal = RefusalFor(m_rule, server.group);
            if (!refusal.isEmpty()) {
                Err(id + QStringLiteral(": ") + NotSentText(refusal));
                worst = qMax(worst, int(ExitUsage));
                continue;
            }
        }
        const Json envelope = CallApi(UrlCommand(m_action, id));
        if (SucceededByJsonText(envelope)) {
            Out(id + QStringLiteral(": ") + SucceededText(m_displayName));
        } else {
            Err(id + QStringLiteral(": ") + FailureLine(FailedText(m_displayName)));
            worst = qMax(worst, ExitOfFailedRequest());
        }
    }
    return worst;
}

std::unique_ptr<Command> MakeBoot() {
    return std::make_unique<Power>(
        QStringLiteral("boot"), "boot", QT_TRANSLATE_NOOP("CliText", "启动"),
        QT_TRANSLATE_NOOP("CliText", "启动服务器（只用于 VPS；其他类型用 reboot 启动）。"), true,
        KindCommand::Boot);
}

std::unique_ptr<Command> MakeReboot() {
    return std::make_unique<Power>(
        QStringLiteral("reboot"), "reboot", QT_TRANSLATE_NOOP("CliText", "重启/启动"),
        QT_TRANSLATE_NOOP("CliText", "重启服务器；已关机的服务器（VPS 除外）由此启动。"), false,
        KindCommand::Reboot);
}

std::unique_ptr<Command> MakeShutdown() {
    return std::make_unique<Power>(
        QStringLiteral("shutdown"), "halt", QT_TRANSLATE_NOOP("CliText", "关闭"),
        QT_TRANSLATE_NOOP("CliText", "关闭服务器（独立服务器不支持）。"), true, KindCommand::Halt);
}

}  // namespace cli
