#pragma once

// What changed between one refresh and the one before it: a server stopped or
// started, a new one came, one went. The window's events page and its desktop
// notifications and quorvane-cli watch read the same tracker and the same
// texts; nothing here knows a widget.
//
// A tracker is a plain value: it may run on any one thread at a time, so a
// caller that finds it too slow for the user-interface thread can hand it to
// a worker together with the tables it compares.

#include <optional>
#include <vector>

#include <QDateTime>
#include <QHash>
#include <QString>

#include "inventory/ServerTable.h"

// A server as one refresh saw it.
struct ServerState {
    QString account;  // the account's name; empty with a single account
    QString kind;     // the server type code ("ds1" ...)
    QString id;
    QString name;
    std::optional<bool> running;  // none: the record gives no state
};
ServerState StateOfRow(const QString& account, const ServerRow& row);

enum class ServerChangeKind { Stopped, Started, Appeared, Gone };

// One change, as the refresh that found it saw it.
struct ServerChange {
    QDateTime time;  // when the refresh that found it was taken, with its UTC offset
    QString account;
    QString kind;
    QString id;
    QString name;  // the name the change was seen with (for a server gone, its last one)
    ServerChangeKind what = ServerChangeKind::Stopped;
    // Whether it ran before and after; none where there is no state to tell: a
    // server's record that gives none, before it appeared, after it went.
    std::optional<bool> from;
    std::optional<bool> to;
};

// Compares each refresh with what the previous refresh of this run saw of the
// same servers. A server is (account, type code, id), the code and id as the
// cache key joins them, letter case ignored as the cache ignores it. Within an
// account a key is known by a 64-bit hash of it (two servers of 100,000 share
// one about once in 10^9 accounts), so a refresh reads each row's key once
// and looks up only fixed-size numbers.
class ServerChangeTracker {
public:
    // A refresh of an account's whole list: every server in it is compared with
    // its last state, then the list becomes the account's baseline. The first
    // whole list of an account only sets the baseline. A server whose record
    // gives no state never stops or starts, though it appears and goes.
    // Changes come in the list's order, the servers gone after them in the old
    // list's order. `at` is when the refresh was taken.
    std::vector<ServerChange> observeList(const QString& account, const ServerTable& table,
                                          const QDateTime& at);
    // A refresh of one server: compared with its last state, which it then
    // replaces. A server the account's last whole list did not hold appeared; one
    // seen before any whole list of its account is only remembered.
    std::vector<ServerChange> observeOne(const QString& account, const ServerRow& row,
                                         const QDateTime& at);

    // Whether a whole list of the account has been seen.
    bool hasBaseline(const QString& account) const;
    // Lets go of an account's baseline (an account removed): its next list is a
    // first one again.
    void forget(const QString& account);
    void clear();

private:
    // Open-addressed from a key's hash to the first line that has it.
    class KeyIndex {
    public:
        void reserve(int lines);
        // Adds the line unless an earlier line has the hash; false when one had.
        bool add(quint64 hash, int line);
        int find(quint64 hash) const;
        bool isEmpty() const { return m_slots.empty(); }

    private:
        struct Slot {
            quint64 hash = 0;
            qint32 line = -1;
        };
        std::vector<Slot> m_slots;
        int m_used = 0;
    };
    struct Baseline {
        ServerTable table;            // shares its rows with the table it came from
        std::vector<quint64> hashes;  // each line's key hash
        std::vector<qint8> images;    // and its status image
        KeyIndex index;               // built when first needed
        bool wholeList = false;
        const KeyIndex& indexed();
    };
    QHash<QString, Baseline> m_baselines;
};

// The texts of changes, in the interface language.
namespace ChangeTexts {
// "服务器 web1（2001）已停止运行", and likewise for the other kinds.
QString Line(const ServerChange& change);
// The same after the change's account, when it has one: "east：服务器 …".
QString LineWithAccount(const ServerChange& change);
// The desktop notification's title.
QString NotificationTitle();
// The notification's body: the first `shown` changes one to a line, each after
// its account when it has one, then how many more there are.
QString NotificationBody(const std::vector<ServerChange>& changes, int shown = 3);
}  // namespace ChangeTexts
