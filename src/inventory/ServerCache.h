#pragma once

// The program's only store of server data: ordered lines "key=record JSON",
// where the key is the server type code followed by the id. Lives on the
// user-interface thread; workers reach it only through steps handed there.
//
// With several accounts in view each line also belongs to an account (its
// row's number, ServerTable.h), the lines of each account together and the
// accounts in the window's order; a line is found by its account and its key.
// With one account every line is the account 0's and the keys are all there is.
//
// Each line is kept as a compact row (ServerTable) with the list's texts worked
// out once; the text operations below read and write lines as text.

#include <QString>
#include <QStringList>

#include "inventory/ServerTable.h"

class TServerCache {
public:
    TServerCache();

    // Text operations, one line at a time.
    void clear();
    void append(const QString& key, const QString& value);
    // Appends lines in "key=value" form.
    void appendLines(const QStringList& lines);
    int count() const { return m_table.count(); }
    // The text after the first "=" of line i.
    QString value(int i) const;
    // The text before the first "=" of line i.
    QString key(int i) const;
    void replaceValue(int i, const QString& value);
    // The value of the account's first line whose key equals key, letter case
    // ignored; empty when none does. Constant time.
    QString valueByKey(const QString& key, int account = 0) const;
    QStringList lines() const;

    // Row operations, for rows prepared off the user-interface thread.
    // Every line at once: what a refresh-all does with its answer, in one step.
    void replaceAll(ServerTable table);
    // One account's lines at once, in one step: what a refresh-all does with
    // that account's answer. `rows` are all of the account's.
    void replaceAccount(int account, const ServerTable& rows);
    // The accounts were numbered anew: a line of account a goes to account
    // newNumbers[a], or away when that is -1 (or a is beyond the list).
    void renumberAccounts(const std::vector<int>& newNumbers);
    // Line i becomes row, which must carry line i's key (it keeps line i's account).
    void replaceRow(int i, ServerRow row);
    // The account's first line whose record's "id", as plain value, equals id;
    // -1 for none.
    int lineOfId(const QString& id, int account = 0) const {
        return m_table.lineOfPlainId(id, account);
    }
    // The account's first line whose key is exactly key (letter case counts);
    // -1 for none.
    int lineOfExactKey(const QString& key, int account = 0) const;

    const ServerTable& table() const { return m_table; }
    // Tells a list what changed since it last showed this cache: when `generation`
    // still matches, only the lines edited from `edit` on; otherwise everything.
    quint64 generation() const { return m_generation; }
    int edits() const { return int(m_editedLines.size()); }
    int editedLine(int edit) const { return m_editedLines[size_t(edit)]; }

private:
    void replaceTable(ServerTable table);

    ServerTable m_table;
    quint64 m_generation;
    std::vector<int> m_editedLines;  // lines replaced in place since the generation began
};

extern TServerCache ServerCache;

// A new generation number (user-interface thread).
quint64 NextGeneration();

QString CacheKey(const QString& serverType, const QString& id);
// The row of a cache line given as text.
ServerRow RowOfLine(const QString& key, const QString& value);

// `base` (whose lines are in account order) with the account's lines replaced
// by `rows`, kept in account order; indexes not built. Any thread.
ServerTable WithAccountRows(const ServerTable& base, int account, const ServerTable& rows);
