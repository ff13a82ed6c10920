#pragma once

// The operating systems the provider offers for a server, in its three forms.

#include <QString>
#include <QStringList>

// The JSON text of a successful "listos" answer's "msg"; empty when none was got.
// Runs on the caller's thread (the user-interface thread: input is held meanwhile).
QString GetOSList(const QString& serverId);

// The dialog entries for an OS list text of a group (0 "ds1", 1 "vs1", 2 "vs2");
// false when the text is not of that group's form.
bool OsEntriesFor(int group, const QString& osListText, QStringList* entries);

// Splits a "ds1" list into its items: at commas, and outside double quotes also at
// blanks and control characters, which are dropped; a double-quoted item may hold
// commas ("" inside stands for one quote); a comma at the very end gives a last,
// empty item. Real lists hold none of these; reading them this tolerant way keeps
// one odd item from shifting the others.
QStringList SplitDelimitedText(const QString& text);

// What "reinstallos" sends for a chosen entry of a server type code.
QString ReinstallData(const QString& serverType, const QString& entry);
