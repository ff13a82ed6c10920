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

// The address ssh is given for a server: the first of its addresses, empty
// when it has none.
QByteArray FirstAddress(const Server& server);
// Whether ssh can take the text for a host and nothing else: an IP address or
// a host name (letters, digits and inner hyphens, labels between dots), so
// never an option.
bool IsHostAddress(const QByteArray& text);

}  // namespace cli
