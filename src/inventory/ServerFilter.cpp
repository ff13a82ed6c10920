#include "inventory/ServerFilter.h"

#include <algorithm>

#include "inventory/ServerTable.h"

ServerFilter::ServerFilter(const QString& text, const AccountFilter& accounts)
    : m_text(text), m_accounts(accounts) {
    m_ascii = IsAscii(text.toUtf8());
    if (m_ascii) m_asciiLower = text.toLatin1().toLower();
    // Worked out once: every row of an account whose name matches is shown.
    if (!text.isEmpty() && accounts.names.size() > 1)
        for (const QString& name : accounts.names)
            m_accountMatches.push_back(contains(name.toUtf8()));
}

bool ServerFilter::contains(QByteArrayView haystack) const {
    if (m_ascii) {
        // ASCII bytes never occur inside the UTF-8 of another character, so a
        // byte search is exact for an ASCII text, whatever the row holds.
        const auto it =
            std::search(haystack.begin(), haystack.end(), m_asciiLower.begin(), m_asciiLower.end(),
                        [](char h, char n) { return AsciiLower(h) == n; });
        return it != haystack.end() || m_asciiLower.isEmpty();
    }
    // Other scripts cannot be in an all-ASCII cell.
    if (IsAscii(haystack)) return false;
    return QString::fromUtf8(haystack).contains(m_text, Qt::CaseInsensitive);
}

bool ServerFilter::matches(const ServerRow& row) const {
    if (m_accounts.only >= 0 && row.account() != m_accounts.only) return false;
    if (m_text.isEmpty()) return true;
    // A row of an unknown kind shows nothing the text could be found in.
    if (row.group() == GroupNone) return false;
    if (size_t(row.account()) < m_accountMatches.size() && m_accountMatches[size_t(row.account())])
        return true;
    return contains(row.id()) || contains(row.name()) || contains(row.address());
}

bool ServerFilter::narrows(const ServerFilter& wider) const {
    // The account a row belongs to decides as much as its texts.
    if (m_accounts != wider.m_accounts) return false;
    if (wider.m_text.isEmpty()) return true;
    if (m_text.isEmpty()) return false;
    // A cell that contains this text contains every part of it, as long as both
    // texts are matched the same way: ASCII ones byte by byte, others by Qt's
    // folding (which also folds a few non-ASCII letters to ASCII ones).
    if (m_ascii != wider.m_ascii) return false;
    if (m_ascii) return m_asciiLower.contains(wider.m_asciiLower);
    return m_text.contains(wider.m_text, Qt::CaseInsensitive);
}
