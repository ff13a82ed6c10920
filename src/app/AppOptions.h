#pragma once

// The window program's command line: the options it shares with quorvane-cli,
// --help and --version, with Qt's own window-system options let through.

#include <QString>
#include <QStringList>

#include "api/SharedOptions.h"

// Parses the command line; --help and --version print and exit. Errors are
// reported and end the program with a non-zero code through *exitCode.
bool ParseAppOptions(const QStringList& arguments, AppOptions* options, int* exitCode);
// The value of --language, read before the program's language is known (the
// errors and --help of the real parse are in that language); empty when it is
// not given or the command line does not parse.
QString PeekLanguageOption(const QStringList& arguments);
