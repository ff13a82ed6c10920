#pragma once

// The rows behind the cache and the server list: one compact record per cache
// line, kept in cache order, with indexes from cache key and from id to line.
//
// A table is cheap to copy: rows live in fixed-size chunks shared between copies,
// and a change copies only the chunk it touches. The cache and the list's model
// each hold a copy, so the list keeps showing what its last rebuild showed while
// the cache changes, and a rebuild takes the cache's rows without copying them.

#include <memory>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "inventory/RecordFields.h"

// Rows keep their texts as UTF-8 bytes; these look at them byte by byte.
inline bool IsAscii(QByteArrayView text) {
    for (char c : text)
        if (uchar(c) >= 0x80) return false;
    return true;
}
inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// One cache line and its list row, in one allocation: the record's JSON text
// (UTF-8), then the cache key and the row's texts. With several accounts in
// view a row also says whose server it is: the number of its account in the
// window's list (0 with one account). A line is known by its account and its
// key together, so the same server in two accounts is two lines.
class ServerRow {
public:
    ServerRow() = default;
    ServerRow(QByteArrayView record, QByteArrayView key, const RowFields& fields);

    QByteArrayView record() const { return part(0); }
    QByteArrayView key() const { return part(1); }
    QByteArrayView plainId() const { return part(2); }
    QByteArrayView id() const { return part(3); }
    QByteArrayView name() const { return part(4); }
    QByteArrayView address() const { return part(5); }
    QByteArrayView reftime() const { return part(6); }
    int group() const { return m_group; }
    int image() const { return m_image; }
    int account() const { return m_account; }
    void setAccount(int account) { m_account = quint16(account); }

private:
    static constexpr int kParts = 7;
    QByteArrayView part(int i) const {
        const quint32 begin = i == 0 ? 0 : m_ends[i - 1];
        return QByteArrayView(m_blob.constData() + begin, qsizetype(m_ends[i] - begin));
    }

    QByteArray m_blob;
    quint32 m_ends[kParts] = {};
    qint8 m_group = GroupNone;
    qint8 m_image = -1;
    quint16 m_account = 0;  // in the padding after the two above: no byte more per row
};

// The most accounts a row can name.
constexpr int kMaxRowAccounts = 0xFFFF;

// Open-addressed hash from a row text to the first line that has it.
class LineIndex {
public:
    enum class Match { Exact, IgnoreCase };
    explicit LineIndex(Match match) : m_match(match) {}
    // Adds line when no earlier line of its account has the same text; `text`
    // is that line's text.
    void add(QByteArrayView text, int line, const class ServerTable& rows);
    // The first line of the account with this text, or -1.
    int find(QByteArrayView text, int account, const class ServerTable& rows) const;
    int size() const { return m_used; }

private:
    struct Slot {
        quint32 hash = 0;
        qint32 line = -1;
    };
    quint32 hashOf(QByteArrayView text, int account) const;
    bool same(QByteArrayView a, QByteArrayView b) const;
    QByteArrayView textOf(const ServerRow& row) const;
    void grow();

    Match m_match;
    std::vector<Slot> m_slots;
    int m_used = 0;
};

class ServerTable {
public:
    int count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    const ServerRow& row(int line) const {
        return (*m_chunks[size_t(line) >> kChunkBits])[size_t(line) & kChunkMask];
    }

    void append(ServerRow row);
    // Replaces line's row; the caller keeps its key.
    void replace(int line, ServerRow row);

    // The first line of the account whose cache key equals key, letter case
    // ignored; -1 for none.
    int lineOfKey(const QString& key, int account = 0) const;
    // The first line of the account whose record's "id", as plain value, equals
    // id; -1 for none.
    int lineOfPlainId(const QString& id, int account = 0) const;

    // Builds both indexes now (a worker does this before handing a table over).
    void buildIndexes() const;

private:
    static constexpr int kChunkBits = 9;
    static constexpr size_t kChunkSize = size_t(1) << kChunkBits;
    static constexpr size_t kChunkMask = kChunkSize - 1;
    using Chunk = std::vector<ServerRow>;

    Chunk& writableChunk(size_t chunk);

    std::vector<std::shared_ptr<Chunk>> m_chunks;
    int m_count = 0;
    // Built on first use; shared between copies until one of them changes.
    mutable std::shared_ptr<LineIndex> m_byKey;
    mutable std::shared_ptr<LineIndex> m_byId;
};

// From this many rows on, a table is large enough that the memory freed after it
// is worth giving back to the system.
constexpr int kLargeServerTable = 5000;
// The allocator keeps freed pages for reuse; after a large account's answer and
// rows they are better given back, or the program stays at its peak size.
void ReturnFreedMemory();

// Lets go of a table on a pool thread: freeing the rows of a large account takes
// long enough to be felt on the user-interface thread.
void ReleaseOffUiThread(ServerTable&& table);
