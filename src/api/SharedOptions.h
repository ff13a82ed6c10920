#pragma once

// The options both programs take: the provider to talk to, the certificates to
// trust besides the system's, the settings file and the language of the run.
// Each program has its own parser (the window lets Qt's options through, the
// command line ends its options at the command); both add these options from
// here, read them and apply them here. Without them the program talks to its
// built-in provider and keeps its settings beside the executable.

#include <QCommandLineOption>
#include <QString>

class QCommandLineParser;

struct AppOptions {
    QString apiBaseUrl;  // endpoint up to its path
    QString apiCaFile;   // extra PEM certificates to trust
    QString configFile;  // settings file
    QString language;    // "zh" or "en" for this run; empty: the saved choice or the locale
};

// Whose help describes the options: the window program's, in English like Qt's
// own options beside them, or the command line's, in the language of the run.
enum class OptionsVoice { Window, CommandLine };

struct SharedOptions {
    QCommandLineOption base{QStringLiteral("api-base-url")};
    QCommandLineOption ca{QStringLiteral("api-ca-file")};
    QCommandLineOption config{QStringLiteral("config")};
    QCommandLineOption language{QStringLiteral("language")};
};

// Adds the options to `parser`, described in the voice's words (translated as
// they are made: the run's language must be installed first).
SharedOptions AddSharedOptions(QCommandLineParser& parser, OptionsVoice voice);
// Their values after a parse. False, with *error and *options untouched, when
// --language is neither zh nor en.
bool ReadSharedOptions(const QCommandLineParser& parser, const SharedOptions& shared,
                       AppOptions* options, QString* error);
// The sentence that a --language value is neither zh nor en, in the program's language.
QString BadLanguageText(const QString& value);
// Applies the options to the program-wide settings; false (with *error) on a bad one.
// The language is each program's to install, before its parser is made; the
// TLS protocol floor (ApplyTlsDefaults) is the caller's, before its first request.
bool ApplyAppOptions(const AppOptions& options, QString* error);
