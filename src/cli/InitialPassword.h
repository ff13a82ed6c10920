#pragma once

#include "cli/Command.h"

namespace cli {

// initial-password ID: the root password a "vs2" server was installed with, from
// its record; nothing is changed.
class InitialPassword : public Command {
public:
    InitialPassword();
    int execute(const QStringList& arguments) override;
};

}  // namespace cli
