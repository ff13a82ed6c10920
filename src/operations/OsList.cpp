#include "operations/OsList.h"

QString GetOSList(const QString&) { return {}; }
bool OsEntriesFor(int, const QString&, QStringList*) { return false; }
QString ReinstallData(const QString&, const QString&) { return {}; }
