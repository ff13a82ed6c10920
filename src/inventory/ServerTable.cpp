/*
 * Packs each cache line into one compact row, keeps rows in copy-on-write chunks of 512, and maps
 * a row's key or plain id to its first line through open-addressed hash indexes. Appending writes
 * into the last chunk, first copying it if another table copy shares it, and feeds any index
 * already built. Replacing a row drops the id index when the id changes. Lookups build missing
 * indexes from every line, then probe them. Releasing hands the table to a pool thread so its rows
 * are freed there.
 */
#include "inventory/ServerTable.h"

#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QThreadPool>

#include "base/Utf8Text.h"

// A row's size is paid 100,000 times over by a large account: the account's
// number lives in what was padding.
static_assert(sizeof(void*) != 8 || sizeof(ServerRow) == 56, "a server row grew");

namespace {

// The 32-bit FNV-1a offset basis and prime; Fnv XORs each byte in and then multiplies.
constexpr quint32 kFnvBasis = 2166136261u;
constexpr quint32 kFnvPrime = 16777619u;

// With lowerAscii only A to Z are lowered and bytes from 0x80 up pass unchanged, so two ASCII
// texts that differ only in case hash alike.
quint32 Fnv(QByteArrayView text, bool lowerAscii) {
    quint32 h = kFnvBasis;
    for (char c : text) {
        h = (h ^ uchar(lowerAscii ? AsciiLower(c) : c)) * kFnvPrime;
    }
    return h;
}

}  // namespace

// Copies the seven parts back to back into one byte array; m_ends[i] is where part i ends, so part
// i spans m_ends[i-1] to m_ends[i]. A 10-byte record and a 4-byte key give ends 10 and 14, and an
// empty part repeats the previous end.
ServerRow::ServerRow(QByteArrayView record, QByteArrayView key, const RowFields& f) {
    const QByteArrayView parts[kParts] = {
        record,
        key,
        QByteArrayView(f.plainId.data(), qsizetype(f.plainId.size())),
        QByteArrayView(f.id.data(), qsizetype(f.id.size())),
        QByteArrayView(f.name.data(), qsizetype(f.name.size())),
        QByteArrayView(f.address.data(), qsizetype(f.address.size())),
        QByteArrayView(f.reftime.data(), qsizetype(f.reftime.size())),
    };
    qsizetype total = 0;
    for (const QByteArrayView& p : parts) total += p.size();
    m_blob = QByteArray(total, Qt::Uninitialized);
    char* out = m_blob.data();
    quint32 end = 0;
    for (int i = 0; i < kParts; ++i) {
        // An empty view may have a null data pointer, and memcpy from null is undefined even for
        // zero bytes.
        if (!parts[i].isEmpty()) std::memcpy(out + end, parts[i].data(), size_t(parts[i].size()));
        end += quint32(parts[i].size());
        m_ends[i] = end;
    }
    m_group = qint8(f.group);
    m_image = qint8(f.image);
}

quint32 LineIndex::hashOf(QByteArrayView text, int account) const {
    quint32 h;
    if (m_match == Match::Exact)
        h = Fnv(text, false);
    else if (IsAscii(text))
        h = Fnv(text, true);
    else
        // Letter case beyond ASCII: hash the case-folded text, so that every
        // spelling that compares equal ignoring case lands in the same place.
        h = Fnv(Utf8Text(text).toCaseFolded().toUtf8(), true);
    // The first account's lines hash as they did before there were several.
    return account == 0 ? h : (h ^ quint32(account)) * kFnvPrime;
}

bool LineIndex::same(QByteArrayView a, QByteArrayView b) const {
    if (m_match == Match::Exact) return a == b;
    if (IsAscii(a) && IsAscii(b)) return a.compare(b, Qt::CaseInsensitive) == 0;
    return Utf8Text(a).compare(Utf8Text(b), Qt::CaseInsensitive) == 0;
}

// Gives the text each index was filled from: plain ids for the exact index, cache keys for the
// case-ignoring one.
QByteArrayView LineIndex::textOf(const ServerRow& row) const {
    return m_match == Match::Exact ? row.plainId() : row.key();
}

// Sizes stay powers of two (16, then doubling), so hash & mask picks a slot. Entries are placed
// again from their stored hashes with linear probing, without rehashing any text.
void LineIndex::grow() {
    std::vector<Slot> old;
    old.swap(m_slots);
    m_slots.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    const size_t mask = m_slots.size() - 1;
    for (const Slot& s : old) {
        if (s.line < 0) continue;
        size_t at = s.hash & mask;
        while (m_slots[at].line >= 0) at = (at + 1) & mask;
        m_slots[at] = s;
    }
}

void LineIndex::add(QByteArrayView text, int line, const ServerTable& rows) {
    // Keeps at most half the slots in use, so a probe always reaches an empty slot. With 16 slots
    // the 9th add (9 * 2 > 16) first grows the table to 32.
    if (size_t(m_used + 1) * 2 > m_slots.size()) grow();
    const int account = rows.row(line).account();
    const quint32 h = hashOf(text, account);
    const size_t mask = m_slots.size() - 1;
    size_t at = h & mask;
    // A slot with the same hash, account and equal text means this text is already indexed. Lines
    // are added in rising order, so the lowest line stays.
    for (; m_slots[at].line >= 0; at = (at + 1) & mask) {
        const Slot& s = m_slots[at];
        const ServerRow& other = rows.row(s.line);
        if (s.hash == h && other.account() == account && same(textOf(other), text))
            return;  // the first line wins
    }
    m_slots[at] = Slot{h, line};
    ++m_used;
}

int LineIndex::find(QByteArrayView text, int account, const ServerTable& rows) const {
    // An index that was never grown has had nothing added.
    if (m_slots.empty()) return -1;
    const quint32 h = hashOf(text, account);
    const size_t mask = m_slots.size() - 1;
    for (size_t at = h & mask; m_slots[at].line >= 0; at = (at + 1) & mask) {
        const Slot& s = m_slots[at];
        const ServerRow& row = rows.row(s.line);
        if (s.hash == h && row.account() == account && same(textOf(row), text)) return s.line;
    }
    return -1;
}

ServerTable::Chunk& ServerTable::writableChunk(size_t chunk) {
    std::shared_ptr<Chunk>& c = m_chunks[chunk];
    // Another table copy still uses this chunk: its rows are copied into a new chunk so that copy
    // keeps seeing the old rows.
    if (c.use_count() > 1) {
        auto copy = std::make_shared<Chunk>();
        copy->reserve(kChunkSize);
        copy->insert(copy->end(), c->begin(), c->end());
        c = std::move(copy);
    }
    return *c;
}

void ServerTable::append(ServerRow row) {
    const int line = m_count;
    if ((size_t(line) & kChunkMask) == 0) {
        m_chunks.push_back(std::make_shared<Chunk>());
        m_chunks.back()->reserve(kChunkSize);
    }
    writableChunk(m_chunks.size() - 1).push_back(std::move(row));
    ++m_count;
    // Only indexes already built are updated here; the others are built from every line on the
    // next lookup. An index shared with another copy is copied first.
    for (auto* index : {&m_byKey, &m_byId}) {
        if (!*index) continue;
        if (index->use_count() > 1) *index = std::make_shared<LineIndex>(**index);
        const ServerRow& added = this->row(line);
        const bool byKey = index == &m_byKey;
        (*index)->add(byKey ? added.key() : added.plainId(), line, *this);
    }
}

void ServerTable::replace(int line, ServerRow row) {
    // The key stays; an id that changes makes the id index stale.
    if (m_byId && row.plainId() != this->row(line).plainId()) m_byId.reset();
    // Line >> 9 picks the chunk and line & 511 the place. The key index is left alone because the
    // caller keeps the key.
    writableChunk(size_t(line) >> kChunkBits)[size_t(line) & kChunkMask] = std::move(row);
}

// Const so that lookups on a const table can build the mutable indexes on first use. Lines go in
// from 0 upward, so duplicates resolve to the first line.
void ServerTable::buildIndexes() const {
    if (!m_byKey) {
        auto index = std::make_shared<LineIndex>(LineIndex::Match::IgnoreCase);
        for (int i = 0; i < m_count; ++i) index->add(row(i).key(), i, *this);
        m_byKey = std::move(index);
    }
    if (!m_byId) {
        auto index = std::make_shared<LineIndex>(LineIndex::Match::Exact);
        for (int i = 0; i < m_count; ++i) index->add(row(i).plainId(), i, *this);
        m_byId = std::move(index);
    }
}

int ServerTable::lineOfKey(const QString& key, int account) const {
    buildIndexes();
    // Row texts are UTF-8 bytes, so the key is converted before hashing and comparing.
    return m_byKey->find(key.toUtf8(), account, *this);
}

int ServerTable::lineOfPlainId(const QString& id, int account) const {
    buildIndexes();
    return m_byId->find(id.toUtf8(), account, *this);
}

void ReturnFreedMemory() {
#ifdef __GLIBC__
    // Asks glibc to hand free heap memory back to the system; other C libraries get no call.
    malloc_trim(0);
#endif
}

void ReleaseOffUiThread(ServerTable&& table) {
    // An empty table has no rows worth a pool task.
    if (table.isEmpty()) return;
    // The task empties the table itself, so the rows are freed on the pool thread
    // whichever thread lets go of the holder last.
    const bool large = table.count() >= kLargeServerTable;
    auto holder = std::make_shared<ServerTable>(std::move(table));
    QThreadPool::globalInstance()->start([holder, large] {
        *holder = ServerTable();
        if (large) ReturnFreedMemory();
    });
}
