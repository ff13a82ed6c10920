#include "cli/ServerCommand.h"

#include <QCommandLineParser>

#include "cli/Output.h"

namespace cli {

int ServerCommand::execute(const QStringList& args) {
    int exitCode = ExitDone;
    const auto parser = parse(args, &exitCode);
    if (!parser) return exitCode;
    exitCode = checkBeforeSending(*parser);
    if (exitCode != ExitDone) return exitCode;
    if (!LoadAccount()) return ExitUsage;
    // Every server gets its turn; the run ends with the worst of the outcomes.
    int worst = ExitDone;
    for (const QString& id : parser->positionalArguments().mid(1))
        worst = qMax(worst, executeFor(*parser, id));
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
