/*
 * Compares each refresh of an account's servers, whether the whole list or one server, with a
 * baseline kept from the previous one, and turns the differences into ServerChange records and
 * their translated texts. Every key becomes a case-insensitive 64-bit hash through KeyHash. A
 * Baseline holds the last table with each line's hash and status image, plus a KeyIndex from hash
 * to first line that is built when first needed. observeList compares in step while keys line up,
 * uses index lookups from the first mismatch, then replaces the baseline; observeOne patches one
 * line of it.
 */
#include "inventory/ServerChanges.h"

#include <cstring>

#include <QCoreApplication>
#include <QStringList>

#include "base/StatusKinds.h"

namespace {

QString Utf8(QByteArrayView bytes) { return QString::fromUtf8(bytes.data(), bytes.size()); }

// Only the two known status images give a state; any other image leaves the server without one, so
// it can appear or go but never stop or start.
std::optional<bool> RunningOf(const ServerRow& row) {
    if (row.image() == StatusRunning) return true;
    if (row.image() == StatusStopped) return false;
    return std::nullopt;
}

// The type code is what the cache key holds before the id.
QString KindOf(const ServerRow& row) {
    const QByteArrayView key = row.key();
    const QByteArrayView id = row.plainId();
    // When the key ends with the plain id, what precedes it is the type code, e.g. key "ds12001"
    // with id "2001" gives "ds1"; otherwise the code comes from the row's group.
    if (key.size() >= id.size() && key.endsWith(id)) return Utf8(key.first(key.size() - id.size()));
    return ServerTypeOfGroup(row.group());
}

// The time with its offset from UTC spelled out, whatever zone it came in.
QDateTime WithOffset(const QDateTime& at) { return at.toOffsetFromUtc(at.offsetFromUtc()); }

// Kind, id and name come from whichever row the caller passes: the new row for stops, starts and
// appearances, the old one for a server gone.
ServerChange ChangeOf(const QString& account, const ServerRow& row, const QDateTime& at,
                      ServerChangeKind what, std::optional<bool> from, std::optional<bool> to) {
    ServerChange change;
    change.time = at;
    change.account = account;
    change.kind = KindOf(row);
    change.id = Utf8(row.plainId());
    change.name = Utf8(row.name());
    change.what = what;
    change.from = from;
    change.to = to;
    return change;
}

// A stop or a start, when both refreshes told a state and they differ.
void CompareStates(const QString& account, const ServerRow& before, const ServerRow& now,
                   const QDateTime& at, std::vector<ServerChange>& changes) {
    // Differing images where either side is not a known state are dropped below, so a change that
    // is pushed always has from differing from to.
    if (before.image() == now.image()) return;
    const std::optional<bool> from = RunningOf(before);
    const std::optional<bool> to = RunningOf(now);
    if (!from || !to) return;
    changes.push_back(ChangeOf(
        account, now, at, *to ? ServerChangeKind::Started : ServerChangeKind::Stopped, from, to));
}

}  // namespace

ServerState StateOfRow(const QString& account, const ServerRow& row) {
    return ServerState{account, KindOf(row), Utf8(row.plainId()), Utf8(row.name()), RunningOf(row)};
}

namespace {

constexpr quint64 kHighBits = 0x8080808080808080ULL;
constexpr quint64 kMix = 0x9E3779B97F4A7C15ULL;

// Eight ASCII bytes with 'A'..'Z' lowered, all at once: a byte's high bit
// after adding 0x3f says it is 'A' or above, after adding 0x25 that it is
// past 'Z' (no byte below 0x80 carries into the next).
quint64 LowerAscii(quint64 word) {
    const quint64 upper =
        (word + 0x3f3f3f3f3f3f3f3fULL) & ~(word + 0x2525252525252525ULL) & kHighBits;
    return word | (upper >> 2);
}

// The bytes eight at a time, letters lowered when `lower`; zero when a byte
// beyond ASCII turns up and `lower` asked for ASCII.
quint64 WordHash(QByteArrayView bytes, bool lower, bool* ascii) {
    // Seeding with the length keeps apart keys that differ only by trailing zero bytes, which the
    // zero-padded tail word would otherwise hide.
    quint64 h = kMix ^ quint64(bytes.size());
    quint64 seen = 0;
    const char* at = bytes.data();
    qsizetype left = bytes.size();
    const auto mix = [&](quint64 word) {
        seen |= word;
        h = (h ^ (lower ? LowerAscii(word) : word)) * kMix;
        h ^= h >> 32;
    };
    for (; left >= 8; left -= 8, at += 8) {
        quint64 word;
        std::memcpy(&word, at, 8);
        mix(word);
    }
    if (left > 0) {
        quint64 word = 0;
        for (qsizetype i = 0; i < left; ++i) word |= quint64(uchar(at[i])) << (8 * i);
        mix(word);
    }
    *ascii = (seen & kHighBits) == 0;
    h *= kMix;
    return h ^ (h >> 29);
}

// A key's hash, letter case ignored: ASCII letters lowered, and a key beyond
// ASCII (rare) case-folded first, so every spelling the cache takes for one
// key hashes alike.
quint64 KeyHash(QByteArrayView key) {
    bool ascii = true;
    const quint64 h = WordHash(key, true, &ascii);
    if (ascii) return h;
    // Case folding leaves no ASCII capitals, so hashing the folded bytes without lowering gives
    // what the ASCII path gives for the same bytes; a non-ASCII capital that folds to an ASCII
    // letter hashes like the plain spelling.
    const QByteArray folded = QString::fromUtf8(key.data(), key.size()).toCaseFolded().toUtf8();
    return WordHash(folded, false, &ascii);
}

}  // namespace

// Picks the smallest power of two, at least 16, that is at least twice the line count, so a mask
// picks the slot and the table stays at most half full; e.g. 10 lines give 32 slots, all emptied.
void ServerChangeTracker::KeyIndex::reserve(int lines) {
    size_t size = 16;
    while (size < size_t(lines) * 2) size *= 2;
    m_slots.assign(size, Slot{});
    m_used = 0;
}

bool ServerChangeTracker::KeyIndex::add(quint64 hash, int line) {
    // Grows before an insert would fill more than half the slots, which also creates the table on
    // first use (2 > 0); e.g. 16 slots with 8 used grow to 32 and every occupied slot is
    // reinserted.
    if (size_t(m_used + 1) * 2 > m_slots.size()) {
        std::vector<Slot> old;
        old.swap(m_slots);
        reserve(int(old.size()));
        for (const Slot& slot : old)
            if (slot.line >= 0) add(slot.hash, slot.line);
    }
    const size_t mask = m_slots.size() - 1;
    size_t at = size_t(hash) & mask;
    // Linear probing; an equal hash counts as the same key, so the earlier line stays and the
    // caller learns of the duplicate.
    for (; m_slots[at].line >= 0; at = (at + 1) & mask)
        if (m_slots[at].hash == hash) return false;
    m_slots[at] = Slot{hash, qint32(line)};
    ++m_used;
    return true;
}

int ServerChangeTracker::KeyIndex::find(quint64 hash) const {
    if (m_slots.empty()) return -1;
    const size_t mask = m_slots.size() - 1;
    // Probing ends at the first empty slot, which exists because the table is never more than half
    // full.
    for (size_t at = size_t(hash) & mask; m_slots[at].line >= 0; at = (at + 1) & mask)
        if (m_slots[at].hash == hash) return m_slots[at].line;
    return -1;
}

const ServerChangeTracker::KeyIndex& ServerChangeTracker::Baseline::indexed() {
    // Built from the stored hashes; since add keeps the first line per hash, a repeated key maps
    // to its first line. Even an empty baseline gets slots here, so it is not rebuilt on every
    // call.
    if (index.isEmpty()) {
        index.reserve(int(hashes.size()));
        for (size_t line = 0; line < hashes.size(); ++line) index.add(hashes[line], int(line));
    }
    return index;
}

std::vector<ServerChange> ServerChangeTracker::observeList(const QString& account,
                                                           const ServerTable& table,
                                                           const QDateTime& at) {
    std::vector<ServerChange> changes;
    Baseline& baseline = m_baselines[account];
    const int count = table.count();
    std::vector<quint64> hashes(static_cast<size_t>(count));
    std::vector<qint8> images(static_cast<size_t>(count));
    // A baseline made only by observeOne still counts as first: it is overwritten without any
    // change reported.
    const bool first = !baseline.wholeList;
    KeyIndex index;  // the new list's, built only when the lists part
    // One timestamp for every change of this refresh, which lets the events model format it once.
    const QDateTime when = WithOffset(at);
    const ServerTable& old = baseline.table;
    // A list usually comes back in the order it came last time: while the
    // keys line up, each row is compared as its key is read, and keys are
    // looked up only from where the lists part.
    int line = 0;
    bool inStep = !first;
    // The loop runs to the end to record every row's hash and image for the new baseline; line
    // ends as the length of the prefix whose keys match position for position.
    for (int next = 0; next < count; ++next) {
        const ServerRow& now = table.row(next);
        const quint64 hash = KeyHash(now.key());
        hashes[size_t(next)] = hash;
        images[size_t(next)] = qint8(now.image());
        if (!inStep) continue;
        if (next < old.count() && baseline.hashes[size_t(next)] == hash) {
            if (baseline.images[size_t(next)] != now.image())
                CompareStates(account, old.row(next), now, when, changes);
            line = next + 1;
        } else {
            inStep = false;
        }
    }
    if (!first) {
        if (line < count || line < old.count()) {
            const KeyIndex& oldIndex = baseline.indexed();
            index.reserve(count);
            for (int earlier = 0; earlier < line; ++earlier)
                index.add(hashes[size_t(earlier)], earlier);
            std::vector<bool> matched(size_t(old.count()), false);
            // Old prefix lines were already paired in step, so they are never reported gone.
            std::fill(matched.begin(), matched.begin() + line, true);
            for (int next = line; next < count; ++next) {
                // A key the list holds twice counts once, where it first comes.
                if (!index.add(hashes[size_t(next)], next)) continue;
                const ServerRow& now = table.row(next);
                const int before = oldIndex.find(hashes[size_t(next)]);
                if (before < 0) {
                    changes.push_back(ChangeOf(account, now, when, ServerChangeKind::Appeared,
                                               std::nullopt, RunningOf(now)));
                    continue;
                }
                matched[size_t(before)] = true;
                if (baseline.images[size_t(before)] != now.image())
                    CompareStates(account, old.row(before), now, when, changes);
            }
            for (int before = line; before < old.count(); ++before) {
                if (matched[size_t(before)]) continue;
                // A second copy of a key went with its first.
                if (oldIndex.find(baseline.hashes[size_t(before)]) != before) continue;
                const ServerRow& gone = old.row(before);
                changes.push_back(ChangeOf(account, gone, when, ServerChangeKind::Gone,
                                           RunningOf(gone), std::nullopt));
            }
        }
    }
    // The index is kept only when built above; otherwise it is empty and indexed() builds it when
    // next needed.
    baseline.table = table;
    baseline.hashes = std::move(hashes);
    baseline.images = std::move(images);
    baseline.index = std::move(index);
    baseline.wholeList = true;
    return changes;
}

std::vector<ServerChange> ServerChangeTracker::observeOne(const QString& account,
                                                          const ServerRow& row,
                                                          const QDateTime& at) {
    std::vector<ServerChange> changes;
    Baseline& baseline = m_baselines[account];
    const quint64 hash = KeyHash(row.key());
    // indexed() builds the index before the lookup, so the add below extends a real index.
    const int line = baseline.indexed().find(hash);
    if (line < 0) {
        if (baseline.wholeList)
            changes.push_back(ChangeOf(account, row, WithOffset(at), ServerChangeKind::Appeared,
                                       std::nullopt, RunningOf(row)));
        baseline.table.append(row);
        baseline.hashes.push_back(hash);
        baseline.images.push_back(qint8(row.image()));
        baseline.index.add(hash, baseline.table.count() - 1);
        return changes;
    }
    // A known key keeps its line and hash; only the row and its image are replaced, and only a
    // move between two known, differing states is reported.
    CompareStates(account, baseline.table.row(line), row, WithOffset(at), changes);
    baseline.table.replace(line, row);
    baseline.images[size_t(line)] = qint8(row.image());
    return changes;
}

bool ServerChangeTracker::hasBaseline(const QString& account) const {
    const auto it = m_baselines.constFind(account);
    return it != m_baselines.constEnd() && it->wholeList;
}

void ServerChangeTracker::forget(const QString& account) { m_baselines.remove(account); }

void ServerChangeTracker::clear() { m_baselines.clear(); }

namespace ChangeTexts {

QString Line(const ServerChange& change) {
    const char* named = "";
    const char* bare = "";
    switch (change.what) {
        case ServerChangeKind::Stopped:
            named = QT_TRANSLATE_NOOP("ServerChanges", "服务器 %1（%2）已停止运行");
            bare = QT_TRANSLATE_NOOP("ServerChanges", "服务器 %1 已停止运行");
            break;
        case ServerChangeKind::Started:
            named = QT_TRANSLATE_NOOP("ServerChanges", "服务器 %1（%2）已开始运行");
            bare = QT_TRANSLATE_NOOP("ServerChanges", "服务器 %1 已开始运行");
            break;
        case ServerChangeKind::Appeared:
            named = QT_TRANSLATE_NOOP("ServerChanges", "服务器 %1（%2）新出现在列表中");
            bare = QT_TRANSLATE_NOOP("ServerChanges", "服务器 %1 新出现在列表中");
            break;
        case ServerChangeKind::Gone:
            named = QT_TRANSLATE_NOOP("ServerChanges", "服务器 %1（%2）已不在列表中");
            bare = QT_TRANSLATE_NOOP("ServerChanges", "服务器 %1 已不在列表中");
            break;
    }
    // Without a name the id alone says which server it is.
    if (change.name.isEmpty())
        return QCoreApplication::translate("ServerChanges", bare).arg(change.id);
    return QCoreApplication::translate("ServerChanges", named).arg(change.name, change.id);
}

QString LineWithAccount(const ServerChange& change) {
    if (change.account.isEmpty()) return Line(change);
    return QCoreApplication::translate("ServerChanges", "%1：%2").arg(change.account, Line(change));
}

QString NotificationTitle() {
    return QCoreApplication::translate("ServerChanges", "服务器状态改变");
}

// E.g. five changes with shown 3 give three lines and a plural line counting 2 more; no changes
// give an empty body.
QString NotificationBody(const std::vector<ServerChange>& changes, int shown) {
    QStringList lines;
    const int count = int(changes.size());
    for (int i = 0; i < count && i < shown; ++i) {
        lines << LineWithAccount(changes[size_t(i)]);
    }
    if (count > shown)
        lines << QCoreApplication::translate("ServerChanges", "另有 %n 台服务器状态改变", nullptr,
                                             count - shown);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace ChangeTexts
