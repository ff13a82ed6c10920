#pragma once

// Command-line options for pointing the program at a staging or demo provider.
// Without options the program talks to its built-in provider and keeps its
// settings beside the executable.

#include <QString>
#include <QStringList>

struct AppOptions {
    QString apiBaseUrl;  // endpoint up to its path
    QString apiCaFile;   // extra PEM certificates to trust
    QString configFile;  // settings file
    QString language;    // "zh" or "en" for this run; empty: the saved choice or the locale
};

// Parses the command line; --help and --version print and exit. Errors are
// reported and end the program with a non-zero code through *exitCode.
bool ParseAppOptions(const QStringList& arguments, AppOptions* options, int* exitCode);
// The value of --language, read before the program's language is known (the
// errors and --help of the real parse are in that language); empty when it is
// not given or the command line does not parse.
QString PeekLanguageOption(const QStringList& arguments);
// The sentence that a --language value is neither zh nor en, in the program's language.
QString BadLanguageText(const QString& value);
// Applies the options to the program-wide settings; false (with *error) on a bad one.
// The TLS protocol floor (ApplyTlsDefaults) is the caller's, before its first request.
bool ApplyAppOptions(const AppOptions& options, QString* error);
