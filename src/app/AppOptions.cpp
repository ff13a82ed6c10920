#include "app/AppOptions.h"

#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QUrl>

#include "api/ApiUrls.h"
#include "api/TlsSettings.h"
#include "base/SettingsFile.h"

bool ParseAppOptions(const QStringList& arguments, AppOptions* options, int* exitCode) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("Options", "Quorvane: your provider's servers at a glance."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption base(
        QStringLiteral("api-base-url"),
        QCoreApplication::translate("Options",
                                    "Provider API endpoint up to its path, e.g. "
                                    "https://127.0.0.1:8443/api_v2.php."),
        QStringLiteral("URL"));
    const QCommandLineOption ca(
        QStringLiteral("api-ca-file"),
        QCoreApplication::translate("Options", "PEM certificates to trust besides the system's."),
        QStringLiteral("FILE"));
    const QCommandLineOption config(
        QStringLiteral("config"),
        QCoreApplication::translate("Options",
                                    "Settings file (default: config.ini beside the "
                                    "executable when it is there or that folder is "
                                    "writable, else ~/.config/quorvane/config.ini)."),
        QStringLiteral("FILE"));
    parser.addOptions({base, ca, config});
    // Qt's own window-system options (-platform, -style, ...) are read by the
    // application object afterwards; here they are let through unlisted.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const char* name :
         {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
          "qwindowicon", "qwindowtitle", "display", "geometry", "style", "stylesheet", "session",
          "name", "title", "visual"}) {
        QCommandLineOption qt(QString::fromLatin1(name), {}, QStringLiteral("value"));
        qt.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qt);
    }
    for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync"}) {
        QCommandLineOption qt(QString::fromLatin1(name));
        qt.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qt);
    }
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "quorvane: %s\n%s\n", qPrintable(parser.errorText()),
                     qPrintable(QCoreApplication::translate(
                         "Options", "Try 'quorvane --help' for the options.")));
        *exitCode = 2;
        return false;
    }
    if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "quorvane: %s\n%s\n",
                     qPrintable(QCoreApplication::translate("Options", "unexpected argument '%1'")
                                    .arg(parser.positionalArguments().first())),
                     qPrintable(QCoreApplication::translate(
                         "Options", "Try 'quorvane --help' for the options.")));
        *exitCode = 2;
        return false;
    }
    options->apiBaseUrl = parser.value(base);
    options->apiCaFile = parser.value(ca);
    options->configFile = parser.value(config);
    return true;
}

bool ApplyAppOptions(const AppOptions& options, QString* error) {
    if (!options.apiBaseUrl.isEmpty()) {
        const QUrl url(options.apiBaseUrl, QUrl::StrictMode);
        // A fragment would swallow the query appended to it: nothing would reach
        // the provider but the bare path.
        if (!url.isValid() || url.scheme() != QLatin1String("https") || url.hasQuery() ||
            url.hasFragment() || url.host().isEmpty()) {
            *error = QCoreApplication::translate(
                "Options", "--api-base-url needs an https URL without a query or fragment");
            return false;
        }
        SetApiEndpoint(options.apiBaseUrl);
    }
    if (!options.apiCaFile.isEmpty() && !AddTrustedCaFile(options.apiCaFile)) {
        *error =
            QCoreApplication::translate("Options", "--api-ca-file holds no PEM certificate: %1")
                .arg(options.apiCaFile);
        return false;
    }
    if (!options.configFile.isEmpty()) SetSettingsPathOverride(options.configFile);
    return true;
}
