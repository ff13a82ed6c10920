#pragma once

// The operating systems the provider offers for a server, in its three forms.

#include <QString>
#include <QStringList>

// Bounds that keep an OS list fit for a drop-down list and for memory: real
// lists have a few dozen entries of a few dozen characters. A longer list is
// cut after kMaxOsEntries entries; an entry longer than kMaxOsEntryChars is
// left out when what it would send is that long (a "ds1" name, a key), and
// otherwise shown cut (the shown name of a "vs1"/"vs2" entry).
constexpr int kMaxOsEntries = 5000;
constexpr int kMaxOsEntryChars = 300;
// The largest "listos" answer accepted: a list at both bounds, Base64 of
// three-byte characters, fits in well under this. Larger is a failed request.
constexpr qint64 kMaxOsListBytes = 8LL * 1024 * 1024;

// The JSON text of a successful "listos" answer's "msg"; empty when none was got,
// and then *failure (when given) says why in plain Chinese, for the details of
// the failure box. Runs on the caller's thread (the user-interface thread: input
// to the windows is held meanwhile, closing them is not).
QString GetOSList(const QString& serverId, QString* failure = nullptr);

// What was cut of an OS list to keep it within the bounds above.
struct OsListCuts {
    bool tooMany = false;  // entries after kMaxOsEntries were dropped
    bool tooLong = false;  // entries were left out or their names cut
};

// The dialog entries for an OS list text of a group (0 "ds1", 1 "vs1", 2 "vs2");
// false when the text is not of that group's form.
bool OsEntriesFor(int group, const QString& osListText, QStringList* entries,
                  OsListCuts* cuts = nullptr);
// The notice that tells what was cut; empty when nothing was.
QString OsListCutNotice(const OsListCuts& cuts);

// Splits a "ds1" list into its items: at commas, and outside double quotes also at
// blanks and control characters, which are dropped; a double-quoted item may hold
// commas ("" inside stands for one quote); a comma at the very end gives a last,
// empty item. Real lists hold none of these; reading them this tolerant way keeps
// one odd item from shifting the others. Stops after maxItems items.
QStringList SplitDelimitedText(const QString& text, qsizetype maxItems = -1);

// What "reinstallos" sends for a chosen entry of a server type code.
QString ReinstallData(const QString& serverType, const QString& entry);
