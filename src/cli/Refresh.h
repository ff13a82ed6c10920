#pragma once

#include "cli/Command.h"

namespace cli {

// refresh ID [--json|--csv]: one server's record, fresh from the provider, as
// list shows it.
class Refresh : public Command {
public:
    Refresh();
    int execute(const QStringList& arguments) override;
};

}  // namespace cli
