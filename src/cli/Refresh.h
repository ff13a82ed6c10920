#pragma once

#include "cli/RowOutput.h"
#include "cli/ServerCommand.h"

namespace cli {

// refresh ID [--json|--csv]: one server's record, fresh from the provider, as
// list shows it.
class Refresh : public ServerCommand {
public:
    Refresh();

protected:
    int checkBeforeSending(const QCommandLineParser& parser) override;
    int executeWithServer(const QCommandLineParser& parser, const Server& server) override;

private:
    RowFormat m_format = RowFormat::Table;
};

}  // namespace cli
