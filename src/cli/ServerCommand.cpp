#include "cli/ServerCommand.h"

#include <QCommandLineParser>

#include "cli/Output.h"

namespace cli {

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
    if (!LoadAccount()) return ExitUsage;
    // Every server gets its turn; the run ends with the worst of the outcomes.
    int worst = ExitDone;
    QStringList sent;
    for (const QString& id : serverIds(*parser)) {
        const int outcome = executeFor(*parser, id);
        if (outcome == ExitDone) sent << id;
        worst = qMax(worst, outcome);
    }
    if (!m_wait.enabled || sent.isEmpty()) return worst;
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
