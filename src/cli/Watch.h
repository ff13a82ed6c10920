#pragma once

#include "cli/Command.h"

namespace cli {

// watch [--interval SECONDS] [--json] [--notify] [--all-accounts]: asks for
// the list again and again and tells each server that stopped, started, came
// or went, until SIGINT or SIGTERM.
class Watch : public Command {
public:
    Watch();
    int execute(const QStringList& arguments) override;
};

}  // namespace cli
