#pragma once

#include "cli/Command.h"

namespace cli {

// os-list ID: the operating systems the server can be reinstalled with, one a
// line, as reinstall --os takes them.
class ListOs : public Command {
public:
    ListOs();
    int execute(const QStringList& arguments) override;
};

}  // namespace cli
