/*
 * Gives the program's title and its build-time maker address and version.
 */
#include "base/AppInfo.h"

QString AppTitle() { return QStringLiteral("Quorvane"); }
QString MakerUrl() { return QStringLiteral(QUORVANE_MAKER_URL); }
QString AppVersion() { return QStringLiteral(QUORVANE_VERSION); }
