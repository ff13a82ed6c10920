#include "cli/ServerCommand.h"

#include <QCommandLineParser>

#include "cli/Output.h"
#include "cli/ServerNames.h"

namespace cli {

ServerCommand::ServerCommand() {
    options << QCommandLineOption(
        QStringLiteral("all-accounts"),
        CliText::tr("在每个账号的服务器中找编号或名称（同时向服务商询问），用找到的账号执行。"));
}

int ServerCommand::execute(const QStringList& args) {
    int exitCode = ExitDone;
    const auto parser = parse(args, &exitCode);
    if (!parser) return exitCode;
    exitCode = checkBeforeSending(*parser);
    if (exitCode != ExitDone) return exitCode;
    std::vector<ServerTarget> targets;
    int worst = ResolveServers(parser->positionalArguments().mid(1),
                               parser->isSet(QStringLiteral("all-accounts")), &targets);
    if (targets.empty()) return worst;
    // Every server gets its turn, with its own account; the run ends with the
    // worst of the outcomes.
    for (const ServerTarget& target : targets) {
        const RequestAccountScope account(target.account);
        worst = qMax(worst, executeFor(*parser, target.id));
    }
    return worst;
}

int ServerCommand::checkBeforeSending(const QCommandLineParser&) { return ExitDone; }

int ServerCommand::executeFor(const QCommandLineParser& parser, const QString& id) {
    Server server;
    server.id = id;
    if (!m_asksRecord) return executeWithServer(parser, server);
    const int fetched = FetchServer(id, &server);
    if (fetched != ExitDone) return fetched;
    if (m_kindRule) {
        const QString refusal = RefusalFor(*m_kindRule, server.group);
        if (!refusal.isEmpty()) {
            Err(id + QStringLiteral(": ") +
                (m_refusalSaysNotSent ? NotSentText(refusal) : refusal));
            return ExitUsage;
        }
    }
    return executeWithServer(parser, server);
}

}  // namespace cli
