/*
 * Keeps the program's one ServerCache as a ServerTable of rows, plus a generation number and the
 * lines replaced in place since that generation began. A list that saw the same generation redraws
 * only those edited lines; any other change, whether adding, dropping, reordering or swapping the
 * whole table, takes a new generation and clears the edit list. Text lines become rows through
 * RowOfLine, which parses the record JSON once for its fields. The lines of each account stay
 * together and in account order, which both WithAccountRows and renumberAccounts rely on and keep.
 */
#include "inventory/ServerCache.h"

#include <algorithm>

#include "api/JsonParse.h"
#include "base/Utf8Text.h"

TServerCache ServerCache;

namespace {

QString Text(QByteArrayView utf8) { return Utf8Text(utf8); }

// Generations are unique across caches, so a list never mistakes one cache for another.
quint64 g_generations = 0;

// A list can follow this many edits one by one; beyond, it is rebuilt whole.
constexpr size_t kMaxTrackedEdits = 4096;

}  // namespace

// Pre-increment, so the first number handed out is 1 and no later call repeats an earlier one.
quint64 NextGeneration() { return ++g_generations; }

TServerCache::TServerCache() : m_generation(NextGeneration()) {}

QString CacheKey(const QString& serverType, const QString& id) { return serverType + id; }

ServerRow RowOfLine(const QString& key, const QString& value) {
    const QByteArray record = value.toUtf8();
    // The value is parsed only here, to work out the row's fields; the row keeps the text itself
    // as its record.
    const RowFields fields = FieldsOf(ProbeOf(ParseJsonObject(value)));
    return ServerRow(record, key.toUtf8(), fields);
}

void TServerCache::replaceTable(ServerTable table) {
    ServerTable old = std::move(m_table);
    m_table = std::move(table);
    // m_table already holds the new rows before the old ones are handed to ReleaseOffUiThread.
    ReleaseOffUiThread(std::move(old));
    m_generation = NextGeneration();
    m_editedLines.clear();
}

void TServerCache::clear() { replaceTable(ServerTable()); }

void TServerCache::replaceAll(ServerTable table) { replaceTable(std::move(table)); }

void TServerCache::append(const QString& key, const QString& value) {
    m_table.append(RowOfLine(key, value));
    m_generation = NextGeneration();
    m_editedLines.clear();
}

void TServerCache::appendLines(const QStringList& lines) {
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line with no "=" is all key: "a1" becomes key "a1" with an empty record.
        if (eq < 0)
            m_table.append(RowOfLine(line, QString()));
        else
            m_table.append(RowOfLine(line.left(eq), line.mid(eq + 1)));
    }
    m_generation = NextGeneration();
    m_editedLines.clear();
}

QString TServerCache::value(int i) const { return Text(m_table.row(i).record()); }

QString TServerCache::key(int i) const { return Text(m_table.row(i).key()); }

QStringList TServerCache::lines() const {
    QStringList out;
    out.reserve(count());
    for (int i = 0; i < count(); ++i) out.append(key(i) + QLatin1Char('=') + value(i));
    return out;
}

void TServerCache::replaceValue(int i, const QString& value) {
    replaceRow(i, RowOfLine(key(i), value));
}

void TServerCache::replaceAccount(int account, const ServerTable& rows) {
    ServerTable table = WithAccountRows(m_table, account, rows);
    // WithAccountRows leaves the indexes unbuilt, so they are built here, before the table is put
    // in place.
    table.buildIndexes();
    replaceTable(std::move(table));
}

void TServerCache::renumberAccounts(const std::vector<int>& newNumbers) {
    const auto numberOf = [&](int account) {
        return account < int(newNumbers.size()) ? newNumbers[size_t(account)] : -1;
    };
    // When every line keeps its account number, nothing is rebuilt and the generation stays.
    bool same = true;
    for (int line = 0; line < count() && same; ++line) {
        const int account = m_table.row(line).account();
        same = numberOf(account) == account;
    }
    if (same) return;
    // The lines in their new accounts' order, each account's in the order they had.
    std::vector<std::pair<int, int>> lines;  // (new account, line)
    lines.reserve(size_t(count()));
    for (int line = 0; line < count(); ++line)
        if (const int to = numberOf(m_table.row(line).account()); to >= 0)
            lines.emplace_back(to, line);
    // A stable sort keeps each account's lines in their old order. With newNumbers {1, 0}, account
    // 1's lines move ahead of account 0's.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    ServerTable table;
    for (const auto& [to, line] : lines) {
        ServerRow row = m_table.row(line);
        row.setAccount(to);
        table.append(std::move(row));
    }
    replaceTable(std::move(table));
}

void TServerCache::replaceRow(int i, ServerRow row) {
    // The account comes from the line being replaced, so a row can never move a line into another
    // account.
    row.setAccount(m_table.row(i).account());
    m_table.replace(i, std::move(row));
    // Past 4096 tracked edits a new generation is cheaper: lists then rebuild whole.
    if (m_editedLines.size() >= kMaxTrackedEdits) {
        m_generation = NextGeneration();
        m_editedLines.clear();
    } else {
        m_editedLines.push_back(i);
    }
}

QString TServerCache::valueByKey(const QString& key, int account) const {
    const int line = m_table.lineOfKey(key, account);
    return line < 0 ? QString() : value(line);
}

int TServerCache::lineOfExactKey(const QString& key, int account) const {
    const QByteArray wanted = key.toUtf8();
    const int line = m_table.lineOfKey(key, account);
    if (line < 0) return -1;
    // lineOfKey ignores letter case, so its line is only a candidate and the key is compared
    // exactly here.
    if (m_table.row(line).key() == wanted) return line;
    // Another line differs from it only in letter case and comes first: rare
    // enough to look through the lines.
    for (int i = line + 1; i < count(); ++i)
        if (m_table.row(i).account() == account && m_table.row(i).key() == wanted) return i;
    return -1;
}

ServerTable WithAccountRows(const ServerTable& base, int account, const ServerTable& rows) {
    ServerTable table;
    int line = 0;
    // Lines of lower accounts are copied first, then `rows`, then higher accounts; base's own
    // lines of this account are dropped.
    for (; line < base.count() && base.row(line).account() < account; ++line)
        table.append(base.row(line));
    for (int i = 0; i < rows.count(); ++i) {
        ServerRow row = rows.row(i);
        row.setAccount(account);
        table.append(std::move(row));
    }
    for (; line < base.count(); ++line)
        if (base.row(line).account() > account) table.append(base.row(line));
    return table;
}
