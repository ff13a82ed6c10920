#pragma once

#include "cli/Command.h"
#include "cli/Provider.h"

namespace cli {

// boot, reboot and shutdown ID...: one request per server, one after another,
// never resent; each result on its own line.
class Power : public Command {
public:
    Power(const QString& name, const char* action, const char* displayName, const char* description,
          bool checksKind, KindCommand rule);
    int execute(const QStringList& arguments) override;

private:
    QString m_action;       // "boot", "reboot", "halt"
    QString m_displayName;  // as the window's notices name it
    // Whether the server's kind is asked first. A reboot is offered for every
    // kind, so it is sent at once: one request per server.
    bool m_checksKind;
    KindCommand m_rule;
};

std::unique_ptr<Command> MakeBoot();
std::unique_ptr<Command> MakeReboot();
std::unique_ptr<Command> MakeShutdown();

}  // namespace cli
