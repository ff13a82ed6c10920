#pragma once

// The program's only store of server data: ordered lines "key=record JSON",
// where the key is the server type code followed by the id. Lives on the
// user-interface thread; workers reach it only through steps handed there.

#include <memory>

#include <QList>
#include <QString>
#include <QStringList>

struct ServerRowFields;

class TServerCache {
public:
    void clear();
    void append(const QString& key, const QString& value);
    // Appends lines already in "key=value" form, optionally with the list row
    // each one gives, worked out in advance off the user-interface thread.
    void appendLines(const QStringList& lines,
                     const QList<std::shared_ptr<const ServerRowFields>>& rows = {});
    int count() const { return int(m_lines.size()); }
    // The text after the first "=" of line i.
    QString value(int i) const;
    // The text before the first "=" of line i.
    QString key(int i) const;
    void replaceValue(int i, const QString& value);
    // The value of the first line whose key equals key, letter case ignored;
    // empty when none does.
    QString valueByKey(const QString& key) const;
    const QStringList& lines() const { return m_lines; }
    // The row worked out in advance for line i, or null when it must be built from the text.
    const ServerRowFields* rowFields(int i) const { return m_rows.at(i).get(); }

private:
    QStringList m_lines;
    QList<std::shared_ptr<const ServerRowFields>> m_rows;  // parallel to m_lines
};

extern TServerCache ServerCache;

QString CacheKey(const QString& serverType, const QString& id);
