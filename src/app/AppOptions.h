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
};

// Parses the command line; --help and --version print and exit. Errors are
// reported and end the program with a non-zero code through *exitCode.
bool ParseAppOptions(const QStringList& arguments, AppOptions* options, int* exitCode);
// Applies the options to the program-wide settings; false (with *error) on a bad one.
// The TLS protocol floor (ApplyTlsDefaults) is the caller's, before its first request.
bool ApplyAppOptions(const AppOptions& options, QString* error);
