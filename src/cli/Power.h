#pragma once

#include "cli/ServerCommand.h"

namespace cli {

// boot, reboot and shutdown ID...: one request per server, one after another,
// never resent; each result on its own line.
class Power : public ServerCommand {
public:
    // A kind rule of none: the command is sent at once, without asking for the
    // server's record first.
    Power(const QString& name, const char* action, const char* displayName, const char* description,
          std::optional<KindCommand> rule);

protected:
    int executeWithServer(const QCommandLineParser& parser, const Server& server) override;

private:
    QString m_action;       // "boot", "reboot", "halt"
    QString m_displayName;  // as the window's notices name it
};

std::unique_ptr<Command> MakeBoot();
std::unique_ptr<Command> MakeReboot();
std::unique_ptr<Command> MakeShutdown();

}  // namespace cli
