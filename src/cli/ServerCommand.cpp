#include "cli/ServerCommand.h"

#include <QCommandLineParser>

#include "cli/Output.h"
#include "cli/ServerNames.h"
#include "cli/WaitForState.h"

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
    if (m_waitsForRunning) {
        exitCode = ReadWaitPlan(*parser, *m_waitsForRunning, &m_wait);
        if (exitCode != ExitDone) return exitCode;
    }
    exitCode = checkBeforeSending(*parser);
    if (exitCode != ExitDone) return exitCode;
    std::vector<ServerTarget> targets;
    int worst = ResolveServers(serverIds(*parser), parser->isSet(QStringLiteral("all-accounts")),
                               &targets);
    if (targets.empty()) return worst;
    // Every server gets its turn, with its own account; the run ends with the
    // worst of the outcomes.
    std::vector<ServerTarget> sent;
    for (const ServerTarget& target : targets) {
        const RequestAccountScope account(target.account);
        const int outcome = executeFor(*parser, target.id);
        if (outcome == ExitDone) sent.push_back(target);
        worst = qMax(worst, outcome);
    }
    if (!m_wait.enabled || sent.empty()) return worst;
    // Those that took the command are waited for all the same; a command that
    // failed outweighs a wait that ran out of time.
    const int waited = WaitForStates(sent, m_wait);
    return worst != ExitDone ? worst : waited;
}

int ServerCommand::checkBeforeSending(const QCommandLineParser&) { return ExitDone; }

QStringList ServerCommand::serverIds(const QCommandLineParser& parser) const {
    return parser.positionalArguments().mid(1);
}

void ServerCommand::offerWait(bool running) {
    m_waitsForRunning = running;
    options << WaitOptions(running);
}

int ServerCommand::executeFor(const QCommandLineParser& parser, const QString& id) {
    Server server;
    server.id = id;
    // Waiting needs the state before the command, to know there is one to wait for.
    if (!m_asksRecord && !m_wait.enabled) return executeWithServer(parser, server);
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
    if (m_wait.enabled) {
        const QString refusal = NoStateRefusal(server);
        if (!refusal.isEmpty()) {
            Err(id + QStringLiteral(": ") + NotSentText(refusal));
            return ExitUsage;
        }
    }
    return executeWithServer(parser, server);
}

}  // namespace cli
