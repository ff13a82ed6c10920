#pragma once

// The text typed above the server list, prepared once for matching many rows.

#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

class ServerRow;

// With several accounts in view: their names by number, and the one account
// the list is narrowed to (-1: every account).
struct AccountFilter {
    QStringList names;
    int only = -1;
    bool operator==(const AccountFilter&) const = default;
};

class ServerFilter {
public:
    ServerFilter() = default;
    explicit ServerFilter(const QString& text, const AccountFilter& accounts = {});
    // True when every row matches.
    bool isEmpty() const { return m_text.isEmpty() && m_accounts.only < 0; }
    QString text() const { return m_text; }
    const AccountFilter& accounts() const { return m_accounts; }
    // True when the id, the name, the address or the name of the account
    // contains the text, letter case ignored, and the row is of the account
    // chosen, if any.
    bool matches(const ServerRow& row) const;
    // True when every row this filter matches is matched by `wider` too: the
    // list can then narrow what it shows instead of looking at every row again.
    bool narrows(const ServerFilter& wider) const;

private:
    bool contains(QByteArrayView haystack) const;

    QString m_text;
    QByteArray m_asciiLower;  // the text in lower case, when it is all ASCII
    bool m_ascii = true;
    AccountFilter m_accounts;
    std::vector<char> m_accountMatches;  // per account: its name contains the text
};
