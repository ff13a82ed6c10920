#include "app/AppOptions.h"

#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QUrl>

#include "api/ApiUrls.h"
#include "api/TlsSettings.h"
#include "base/SettingsFile.h"
#include "base/Translations.h"

namespace {

struct ProgramOptions {
    QCommandLineOption base{QStringLiteral("api-base-url")};
    QCommandLineOption ca{QStringLiteral("api-ca-file")};
    QCommandLineOption config{QStringLiteral("config")};
    QCommandLineOption language{QStringLiteral("language")};
};

// The program's options on `parser`, the same for the quiet first look at the
// command line and the parse that answers.
ProgramOptions AddProgramOptions(QCommandLineParser& parser) {
    ProgramOptions o;
    parser.setApplicationDescription(
        QCoreApplication::translate("Options", "Quorvane: your provider's servers at a glance."));
    parser.addHelpOption();
    parser.addVersionOption();
    o.base = QCommandLineOption(
        QStringLiteral("api-base-url"),
        QCoreApplication::translate("Options",
                                    "Provider API endpoint up to its path, e.g. "
                                    "https://127.0.0.1:8443/api_v2.php."),
        QStringLiteral("URL"));
    o.ca = QCommandLineOption(
        QStringLiteral("api-ca-file"),
        QCoreApplication::translate("Options", "PEM certificates to trust besides the system's."),
        QStringLiteral("FILE"));
    o.config = QCommandLineOption(
        QStringLiteral("config"),
        QCoreApplication::translate("Options",
                                    "Settings file (default: config.ini beside the "
                                    "executable when it is there or that folder is "
                                    "writable, else ~/.config/quorvane/config.ini)."),
        QStringLiteral("FILE"));
    // Written in English like the other options of the window program's help.
    o.language = QCommandLineOption(
        QStringLiteral("language"),
        QCoreApplication::translate("Options",
                                    "Interface language of this run: zh (Chinese) or en (English)."),
        QStringLiteral("zh|en"));
    parser.addOptions({o.base, o.ca, o.config, o.language});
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
    return o;
}

}  // namespace

QString PeekLanguageOption(const QStringList& arguments) {
    QCommandLineParser parser;
    const ProgramOptions o = AddProgramOptions(parser);
    return parser.parse(arguments) ? parser.value(o.language) : QString();
}

QString BadLanguageText(const QString& value) {
    return QCoreApplication::translate("AppOptions", "--language 只能是 zh 或 en，不能是“%1”")
        .arg(value);
}

bool ParseAppOptions(const QStringList& arguments, AppOptions* options, int* exitCode) {
    QCommandLineParser parser;
    const ProgramOptions o = AddProgramOptions(parser);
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
    const QString language = parser.value(o.language);
    if (parser.isSet(o.language) && !LanguageFromKey(language)) {
        std::fprintf(stderr, "quorvane: %s\nTry 'quorvane --help' for the options.\n",
                     qPrintable(BadLanguageText(language)));
        *exitCode = 2;
        return false;
    }
    options->apiBaseUrl = parser.value(o.base);
    options->apiCaFile = parser.value(o.ca);
    options->configFile = parser.value(o.config);
    options->language = language;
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
