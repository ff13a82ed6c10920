// quorvane-cli: the window's commands from a shell, on the same core.

#include <QCoreApplication>

#include "base/AppInfo.h"
#include "cli/Commands.h"
#include "inventory/ServerTable.h"

int main(int argc, char* argv[]) {
    KeepLargeBuffersApart();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvane-cli"));
    QCoreApplication::setApplicationVersion(AppVersion());
    return cli::Run(QCoreApplication::arguments());
}
