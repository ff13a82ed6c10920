#pragma once

#include "cli/ServerCommand.h"

namespace cli {

// initial-password ID: the root password a "vs2" server was installed with, from
// its record; nothing is changed.
class InitialPassword : public ServerCommand {
public:
    InitialPassword();

protected:
    int executeWithServer(const QCommandLineParser& parser, const Server& server) override;
};

}  // namespace cli
