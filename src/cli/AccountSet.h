#pragma once

#include "cli/Command.h"

namespace cli {

// account set: reads the user name and the password from the terminal (the
// password without echo) or, when standard input is not a terminal, one line
// each from it; saves them as the window's settings page does. Never from the
// command line, where every user of the machine could read it.
class AccountSet : public Command {
public:
    AccountSet();
    int execute(const QStringList& arguments) override;
};

}  // namespace cli
