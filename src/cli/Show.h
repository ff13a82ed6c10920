#pragma once

#include "cli/ServerCommand.h"

namespace cli {

// show ID [--json]: the details of one server, fresh from the provider, in the
// rows of the window's details panel.
class Show : public ServerCommand {
public:
    Show();

protected:
    int executeWithServer(const QCommandLineParser& parser, const Server& server) override;
};

}  // namespace cli
