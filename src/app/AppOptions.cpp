/*
 * Builds the window program's command-line parser and reads the command line with it twice. The
 * first read is quiet and only picks up --language before the translations are installed. The
 * second read reports errors and handles help and version. Both reads go through
 * AddProgramOptions, so they accept the same options. Qt's window-system options are registered
 * hidden so the parser does not reject them. Single-dash words are read as long options, so
 * -platform matches.
 */
#include "app/AppOptions.h"

#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

// The program's options on `parser`, the same for the quiet first look at the
// command line and the parse that answers.
SharedOptions AddProgramOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        QCoreApplication::translate("Options", "Quorvane: your provider's servers at a glance."));
    parser.addHelpOption();
    parser.addVersionOption();
    const SharedOptions o = AddSharedOptions(parser, OptionsVoice::Window);
    // Qt's own window-system options (-platform, -style, ...) are read by the
    // application object afterwards; here they are let through unlisted.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // These options take a value. Registering them keeps the parse from failing on them, and
    // HiddenFromHelp keeps them out of the --help text.
    for (const char* name :
         {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
          "qwindowicon", "qwindowtitle", "display", "geometry", "style", "stylesheet", "session",
          "name", "title", "visual"}) {
        QCommandLineOption qt(QString::fromLatin1(name), {}, QStringLiteral("value"));
        qt.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qt);
    }
    // These are flags without a value, hidden the same way.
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
    const SharedOptions o = AddProgramOptions(parser);
    // A failed parse gives an empty string instead of a message, since the real parse reports the
    // error later in the chosen language.
    return parser.parse(arguments) ? parser.value(o.language) : QString();
}

bool ParseAppOptions(const QStringList& arguments, AppOptions* options, int* exitCode) {
    QCommandLineParser parser;
    const SharedOptions o = AddProgramOptions(parser);
    // Unknown options or a missing value end here, with exit code 2 and a pointer to --help.
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "quorvane: %s\n%s\n", qPrintable(parser.errorText()),
                     qPrintable(QCoreApplication::translate(
                         "Options", "Try 'quorvane --help' for the options.")));
        *exitCode = 2;
        return false;
    }
    // showHelp and showVersion end the process themselves, so nothing after them runs, and --help
    // takes precedence over --version.
    if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
    // The program takes no positional arguments, and only the first one is named in the message.
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "quorvane: %s\n%s\n",
                     qPrintable(QCoreApplication::translate("Options", "unexpected argument '%1'")
                                    .arg(parser.positionalArguments().first())),
                     qPrintable(QCoreApplication::translate(
                         "Options", "Try 'quorvane --help' for the options.")));
        *exitCode = 2;
        return false;
    }
    QString error;
    // The values of the shared options are checked last, once the command line itself has parsed,
    // and ReadSharedOptions fills in the error text.
    if (!ReadSharedOptions(parser, o, options, &error)) {
        std::fprintf(stderr, "quorvane: %s\nTry 'quorvane --help' for the options.\n",
                     qPrintable(error));
        *exitCode = 2;
        return false;
    }
    // On success *exitCode is left as the caller set it.
    return true;
}
