// quorvane-cli: the window's commands from a shell, on the same core.

#include <QCoreApplication>

#include "base/AppInfo.h"
#include "base/CoreDumps.h"
#include "base/ProcessSettings.h"
#include "cli/Commands.h"

int main(int argc, char* argv[]) {
    DisableCoreDumps();  // every command holds the account's password in memory
    ApplyProcessSettings();  // as the window does
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvane-cli"));
    QCoreApplication::setApplicationVersion(AppVersion());
    return cli::Run(QCoreApplication::arguments());
}
