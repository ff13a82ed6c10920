#pragma once

// The text typed above the server list, prepared once for matching many rows.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class ServerRow;

class ServerFilter {
public:
    ServerFilter() = default;
    explicit ServerFilter(const QString& text);
    bool isEmpty() const { return m_text.isEmpty(); }
    QString text() const { return m_text; }
    // True when the id, the name or the address contains the text, letter case ignored.
    bool matches(const ServerRow& row) const;
    // True when every row this filter matches is matched by `wider` too: the
    // list can then narrow what it shows instead of looking at every row again.
    bool narrows(const ServerFilter& wider) const;

private:
    bool contains(QByteArrayView haystack) const;

    QString m_text;
    QByteArray m_asciiLower;  // the text in lower case, when it is all ASCII
    bool m_ascii = true;
};
