#pragma once

// A command on one or more servers, given by id or name (ServerNames.h).
// execute() parses, runs the command's checks, loads the account (or every
// account) and finds each server's, then for each server in turn asks the
// provider for its record, holds its kind to the command's rule and hands it to
// executeWithServer(). A server whose look-up fails or whose kind is refused is
// said so and skipped; the run ends with the worst outcome. A command that
// offers --wait then waits for the servers it was sent to.

#include <optional>

#include "cli/Command.h"
#include "cli/Provider.h"
#include "cli/WaitForState.h"

namespace cli {

class ServerCommand : public Command {
public:
    ServerCommand();  // the option --all-accounts; a command adds its own after it
    int execute(const QStringList& arguments) final;

protected:
    // The checks of the command's own options that must pass before anything
    // is sent, before even the account is loaded: the exit code, ExitDone to go
    // on. None by default.
    virtual int checkBeforeSending(const QCommandLineParser& parser);
    // The command's own step for one server, which passed its look-up; the exit code.
    virtual int executeWithServer(const QCommandLineParser& parser, const Server& server) = 0;
    // The servers the command is for, from its arguments: by default every one.
    virtual QStringList serverIds(const QCommandLineParser& parser) const;

    // Offers --wait: once the command succeeded, its servers are polled until
    // they run (or no longer run).
    void offerWait(bool running);

    // Whether each server's record is asked for first. A command that needs
    // neither the record nor the kind goes out at once, with only the id.
    bool m_asksRecord = true;
    // The window's rule the kind in the record must pass; none: every kind.
    std::optional<KindCommand> m_kindRule;
    // Whether a refusal adds that nothing was sent: the command would change
    // the server.
    bool m_refusalSaysNotSent = false;

private:
    int executeFor(const QCommandLineParser& parser, const QString& id);

    std::optional<bool> m_waitsForRunning;
    WaitPlan m_wait;
};

}  // namespace cli
