#pragma once

#include "cli/ServerCommand.h"

namespace cli {

// reinstall ID --os NAME --yes: erases the server and installs a system the
// provider offers for it. Without --yes nothing is sent.
class Reinstall : public ServerCommand {
public:
    Reinstall();

protected:
    int checkBeforeSending(const QCommandLineParser& parser) override;
    int executeWithServer(const QCommandLineParser& parser, const Server& server) override;
};

}  // namespace cli
