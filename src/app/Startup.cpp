#include "app/Startup.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>

#include "api/TlsSettings.h"
#include "app/AppOptions.h"
#include "app/WindowState.h"
#include "app/iMain.h"
#include "base/AppInfo.h"
#include "base/AppLook.h"
#include "base/Keyring.h"
#include "base/ProcessSettings.h"
#include "base/Translations.h"
#include "base/Workers.h"

namespace {

// Runs `work` once the window has been painted for the first time, at the next
// turn of the event loop: what the user cannot reach before then does not hold
// up the first sight of the window. A window that is not painted soon (started
// minimised) gets it all the same, a little later.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget& window, std::function<void()> work)
        : QObject(&window), m_work(std::move(work)) {
        window.installEventFilter(this);
        QTimer::singleShot(kLatestMs, this, &AfterFirstPaint::run);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, &AfterFirstPaint::run);
        }
        return false;
    }

private:
    static constexpr int kLatestMs = 1000;

    void run() {
        if (!m_work) return;
        std::exchange(m_work, nullptr)();
        deleteLater();
    }

    std::function<void()> m_work;
};

}  // namespace

void ReadyAfterFirstPaint(TMain& window) {
    new AfterFirstPaint(window, [&window] {
        // The tray, and the keyring's reach asked of the bus on a thread of its own.
        window.connectDesktop();
        // Only then the loader, mapping libcurl with what it links and reading
        // the trust store: started first, it made this step several times as
        // long, the tray's calls to the window system and the bus waiting on it.
        ApplyTlsDefaultsOnWorker();
    });
}

int RunQuorvane(int argc, char* argv[], const std::function<void(QWidget&)>& shown) {
    ApplyProcessSettings();
    QCoreApplication::setApplicationName(AppTitle());
    QCoreApplication::setApplicationVersion(AppVersion());
    QCoreApplication::setOrganizationName(QStringLiteral("Tessmar"));

    // The options are read before the window system is touched, so --help,
    // --version and a mistyped option answer over ssh or without any display.
    AppOptions options;
    UiLanguage language = UiLanguage::Chinese;
    // The look and the language the user chose on the settings page.
    const WindowLayout saved = LoadWindowLayout(StatePath());
    {
        QCoreApplication console(argc, argv);
        // The language comes first, so that --help and the errors below speak it:
        // --language for this run, else the choice made on the settings page,
        // else the locale.
        language =
            ChooseLanguage(PeekLanguageOption(QCoreApplication::arguments()),
                           saved.language, CurrentLocaleEnvironment());
        InstallTranslations(language);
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
    // Before any window or box exists, so none of them is retranslated while shown.
    InstallTranslations(language);
    // No application display name: the window system would append it to every
    // caption (" — Quorvane"), and each window and box has its own exact one.
    ApplyAppLook(app, LookFromKey(saved.look));

    int rc = 0;
    {
        TMain window;  // loads the account and, when one is missing, asks for it
        // Where the user left it last time, else in the middle of the screen;
        // on a small or scaled screen never larger than it.
        window.placeOnScreen();
        window.show();
        window.placeOnScreen();  // now with the frame the window system gave it
        ReadyAfterFirstPaint(window);
        if (shown) shown(window);
        rc = app.exec();

        // Closing never waits on the provider: abort what is in flight and give
        // the workers a moment to notice before the window goes away. Nor on a
        // silent session bus, which the ordinary end would wait on for good.
        BeginShutdown();
        if (!WaitForWorkers(3000) || KeyringProbeWaiting()) std::_Exit(rc);
    }
    return rc;
}
