#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QCoreApplication>

#include "app/AppOptions.h"
#include "app/WindowState.h"
#include "app/iMain.h"
#include "base/AppInfo.h"
#include "base/AppLook.h"
#include "base/Workers.h"
#include "inventory/ServerTable.h"
#include "operations/iOSInstall.h"

int main(int argc, char* argv[]) {
    KeepLargeBuffersApart();
    QCoreApplication::setApplicationName(AppTitle());
    QCoreApplication::setApplicationVersion(AppVersion());
    QCoreApplication::setOrganizationName(QStringLiteral("Tessmar"));

    // The options are read before the window system is touched, so --help,
    // --version and a mistyped option answer over ssh or without any display.
    AppOptions options;
    {
        QCoreApplication console(argc, argv);
        int exitCode = 0;
        if (!ParseAppOptions(QCoreApplication::arguments(), &options, &exitCode)) return exitCode;
        // A bad value stops the start here too; what is applied is program-wide
        // and outlives this application object.
        QString error;
        if (!ApplyAppOptions(options, &error)) {
            std::fprintf(stderr, "quorvane: %s\n", qPrintable(error));
            return 2;
        }
    }

    QApplication app(argc, argv);
    // No application display name: the window system would append it to every
    // caption (" — Quorvane"), and each window and box has its own exact one.
    ApplyAppLook(app, LookFromKey(LoadWindowLayout(StatePath()).look));

    int rc = 0;
    {
        TMain window;  // loads the account and, when one is missing, asks for it
        TOSForm dialog(&window);
        // Where the user left it last time, else in the middle of the screen;
        // on a small or scaled screen never larger than it.
        window.placeOnScreen();
        window.show();
        window.placeOnScreen();  // now with the frame the window system gave it
        rc = app.exec();

        // Closing never waits on the provider: abort what is in flight and give
        // the workers a moment to notice before the window goes away.
        BeginShutdown();
        if (!WaitForWorkers(3000)) std::_Exit(rc);
    }
    return rc;
}
