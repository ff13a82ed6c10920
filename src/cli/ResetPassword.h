#pragma once

#include "cli/Command.h"

namespace cli {

// reset-password ID --yes: the provider gives the server a new root password,
// which goes to standard output only. Without --yes nothing is sent.
class ResetPassword : public Command {
public:
    ResetPassword();
    int execute(const QStringList& arguments) override;
};

}  // namespace cli
