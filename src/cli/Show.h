#pragma once

#include "cli/Command.h"

namespace cli {

// show ID [--json]: the details of one server, fresh from the provider, in the
// rows of the window's details panel.
class Show : public Command {
public:
    Show();
    int execute(const QStringList& arguments) override;
};

}  // namespace cli
