#pragma once

#include "cli/Command.h"

namespace cli {

// reinstall ID --os NAME --yes: erases the server and installs a system the
// provider offers for it. Without --yes nothing is sent.
class Reinstall : public Command {
public:
    Reinstall();
    int execute(const QStringList& arguments) override;
};

}  // namespace cli
