#pragma once

// A small INI updater: reads one section, or sets keys of one section while every
// other line of the file stays byte for byte as it was. The file is replaced
// atomically and is readable by its owner only, since it holds the account.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The keys of one section (in lower case) and their trimmed values.
using IniValues = QHash<QString, QString>;

// Every key of section, from one read of the file: a file replaced meanwhile
// is seen whole, before or after, never half of each. Empty when the file or
// the section is missing.
IniValues IniReadSection(const QString& path, const QString& section);
// The same, from the file's bytes.
IniValues IniParseSection(const QByteArray& data, const QString& section);

// The file's bytes; empty when it cannot be read.
QByteArray IniReadFile(const QString& path);
// The names of the file's sections, in the order they stand.
QStringList IniSectionNames(const QByteArray& data);

// Sets the keys of section, in place where they stand, else appended to the
// section; a missing file or section is created. Returns false, leaving the file
// as it was, when it cannot be written. *written, when given, receives the bytes
// the file now holds.
bool IniWriteValues(const QString& path, const QString& section,
                    const QList<QPair<QString, QString>>& values, QByteArray* written = nullptr);

// One change of a section: its keys set as IniWriteValues sets them, or the
// section removed whole (its header and every line up to the next section).
struct IniChange {
    QString section;
    QList<QPair<QString, QString>> values;
    bool remove = false;
};
// Makes every change in one replace of the file, in order: the file holds all
// of them or none.
bool IniApply(const QString& path, const QList<IniChange>& changes,
              QByteArray* written = nullptr);
