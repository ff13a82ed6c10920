#pragma once

#include <optional>

#include "base/AccountsFile.h"
#include "cli/Command.h"

namespace cli {

// account set and account add: reads the user name and the password from the
// terminal (the password without echo) or, when standard input is not a
// terminal, one line each from it; saves them into the target's section as the
// window's settings page does, with the name when given (a new account). Never
// from the command line, where every user of the machine could read it.
// --keyring and --no-keyring choose where the password goes.
int SaveTypedAccount(const QCommandLineParser& parser, const AccountEntry& target,
                     const std::optional<QString>& name);

}  // namespace cli
