#pragma once

#include "cli/Command.h"

namespace cli {

// list [--json|--csv] [--kind KIND] [--filter TEXT]: every server of the account.
class List : public Command {
public:
    List();
    int execute(const QStringList& arguments) override;
};

}  // namespace cli
