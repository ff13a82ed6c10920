#pragma once

// The per-user state file ("state.ini" in the per-user configuration folder):
// what belongs to the user rather than to an account (the window's layout and
// look, the command line's default account), never in the settings file.

#include <QString>

QString StatePath();
void SetStatePathOverride(const QString& path);  // empty: back to the default

// A value of the state file, in group/key form; empty when it is not there.
QString ReadStateValue(const QString& key);
// Sets (or, when empty, removes) the value; false when the file cannot be written.
bool WriteStateValue(const QString& key, const QString& value);

// The key of the command line's default account ("account use"), by name.
extern const QString DefaultAccountKey;
// An account was renamed (or removed, to an empty name): a default that named
// it names it still, or none.
void FollowRenamedAccount(const QString& from, const QString& to);
