#pragma once

#include <QByteArray>

#include "cli/ServerCommand.h"

namespace cli {

// ssh ID [-- SSH-ARGS]: becomes ssh (the terminal is ssh's from then on) to
// root at the server's first address; SSH-ARGS follow as they were given,
// never through a shell.
class Ssh : public ServerCommand {
public:
    Ssh();

protected:
    int executeWithServer(const QCommandLineParser& parser, const Server& server) override;
    QStringList serverIds(const QCommandLineParser& parser) const override;
};

}  // namespace cli
