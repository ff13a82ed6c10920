#pragma once

// A small INI updater: reads one section, or sets keys of one section while every
// other line of the file stays byte for byte as it was. The file is replaced
// atomically and is readable by its owner only, since it holds the account.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

// The keys of one section (in lower case) and their trimmed values.
using IniValues = QHash<QString, QString>;

// Every key of section, from one read of the file: a file replaced meanwhile
// is seen whole, before or after, never half of each. Empty when the file or
// the section is missing.
IniValues IniReadSection(const QString& path, const QString& section);
// The same, from the file's bytes.
IniValues IniParseSection(const QByteArray& data, const QString& section);

// Sets the keys of section, in place where they stand, else appended to the
// section; a missing file or section is created. Returns false, leaving the file
// as it was, when it cannot be written. *written, when given, receives the bytes
// the file now holds.
bool IniWriteValues(const QString& path, const QString& section,
                    const QList<QPair<QString, QString>>& values, QByteArray* written = nullptr);
