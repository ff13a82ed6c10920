#pragma once

// A small INI updater: reads one value, or sets keys of one section while every
// other line of the file stays byte for byte as it was. The file is replaced
// atomically and is readable by its owner only, since it holds the account.

#include <QList>
#include <QPair>
#include <QString>

// The value of key in section (names compared without regard to case), trimmed;
// empty when the file, the section or the key is missing.
QString IniReadValue(const QString& path, const QString& section, const QString& key);

// Sets the keys of section, in place where they stand, else appended to the
// section; a missing file or section is created. Returns false, leaving the file
// as it was, when it cannot be written.
bool IniWriteValues(const QString& path, const QString& section,
                    const QList<QPair<QString, QString>>& values);
