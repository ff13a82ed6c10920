#pragma once

#include "cli/ServerCommand.h"

namespace cli {

// reset-password ID --yes: the provider gives the server a new root password,
// which goes to standard output only. Without --yes nothing is sent.
class ResetPassword : public ServerCommand {
public:
    ResetPassword();

protected:
    int checkBeforeSending(const QCommandLineParser& parser) override;
    int executeWithServer(const QCommandLineParser& parser, const Server& server) override;
};

}  // namespace cli
