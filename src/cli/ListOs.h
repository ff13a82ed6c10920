#pragma once

#include "cli/ServerCommand.h"

namespace cli {

// os-list ID: the operating systems the server can be reinstalled with, one a
// line, as reinstall --os takes them.
class ListOs : public ServerCommand {
public:
    ListOs();

protected:
    int executeWithServer(const QCommandLineParser& parser, const Server& server) override;
};

}  // namespace cli
