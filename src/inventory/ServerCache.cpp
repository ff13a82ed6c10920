#include "inventory/ServerCache.h"

TServerCache ServerCache;

QString CacheKey(const QString& serverType, const QString& id) { return serverType + id; }

void TServerCache::clear() { m_lines.clear(); }

void TServerCache::append(const QString& key, const QString& value) {
    m_lines.append(key + QLatin1Char('=') + value);
}

void TServerCache::appendLines(const QStringList& lines) { m_lines.append(lines); }

QString TServerCache::value(int i) const {
    const QString& line = m_lines.at(i);
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1);
}

QString TServerCache::key(int i) const {
    const QString& line = m_lines.at(i);
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.left(eq);
}

void TServerCache::replaceValue(int i, const QString& value) {
    m_lines[i] = key(i) + QLatin1Char('=') + value;
}

QString TServerCache::valueByKey(const QString& key) const {
    for (const QString& line : m_lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq == key.size() && QStringView(line).left(eq).compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}
