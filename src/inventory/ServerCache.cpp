#include "inventory/ServerCache.h"

#include "inventory/ServerListView.h"

TServerCache ServerCache;

QString CacheKey(const QString& serverType, const QString& id) { return serverType + id; }

void TServerCache::clear() {
    m_lines.clear();
    m_rows.clear();
}

void TServerCache::append(const QString& key, const QString& value) {
    m_lines.append(key + QLatin1Char('=') + value);
    m_rows.append(nullptr);
}

void TServerCache::appendLines(const QStringList& lines,
                               const QList<std::shared_ptr<const ServerRowFields>>& rows) {
    m_lines.append(lines);
    for (qsizetype i = 0; i < lines.size(); ++i) m_rows.append(i < rows.size() ? rows[i] : nullptr);
}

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
    m_rows[i] = nullptr;
}

QString TServerCache::valueByKey(const QString& key) const {
    for (const QString& line : m_lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq == key.size() && QStringView(line).left(eq).compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}
