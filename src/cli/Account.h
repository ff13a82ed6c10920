#pragma once

#include "cli/Command.h"

namespace cli {

// account set | list | add NAME | rename OLD NEW | remove NAME | use NAME:
// the accounts of the settings file. The password is never shown, and never
// taken from the command line.
class Account : public Command {
public:
    Account();
    int execute(const QStringList& arguments) override;
};

}  // namespace cli
