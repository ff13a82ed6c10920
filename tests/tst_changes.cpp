// What the change tracker finds between refreshes, read from real list and
// status answers, and the texts it gives a person.

#include <QtTest>

#include "inventory/ServerAnswer.h"
#include "inventory/ServerChanges.h"

namespace {

// Drives ServerChangeTracker through sequences of refreshes and compares the changes each step
// returns, one compact string per change as written by Describe. The server lists and single
// records come from real provider answers, which Record, ListOf and OneOf build from short text
// specs. A second test checks that each change carries the time passed to the tracker, and that
// forget and clear drop baselines. A third feeds hand-built changes to ChangeTexts and checks the
// notification body, its title and the line for the first change. Every parse and every observe
// call gets the fixed time kWhen, at UTC+8, so no result depends on the machine's clock.
const QDateTime kWhen(QDate(2024, 4, 27), QTime(9, 5, 3), QTimeZone(8 * 3600));

// A server in a step: "KIND ID NAME STATE", STATE + running, - stopped, ?
// none given; a NAME of _ is none.
QByteArray Record(const QString& spec) {
    // The spec is split on single spaces and must give exactly four fields, so a NAME cannot hold
    // a space; Q_ASSERT checks this only in debug builds.
    const QStringList p = spec.split(QLatin1Char(' '));
    Q_ASSERT(p.size() == 4);
    const QString kind = p[0];
    // The id goes in as a string. The kind then decides which keys below carry the name and the
    // state.
    QJsonObject o{{"servertype", kind}, {"id", p[1]}};
    // An underscore stands for an empty name, so a step can describe a server that the provider
    // gave no name.
    const QString name = p[2] == QLatin1String("_") ? QString() : p[2];
    const bool running = p[3] == QLatin1String("+");
    // With "?" the state key is left out altogether rather than set to a third value, which gives
    // a record whose running state is unknown.
    const bool given = p[3] != QLatin1String("?");
    // Each kind names its fields differently: ds1 uses name and active "1"/"0", vs1 uses hostname
    // and status online/offline, and every other kind uses hostname and vmstat online/stopped. For
    // example "vs3 2 db -" becomes
    // {"servertype":"vs3","id":"2","hostname":"db","vmstat":"stopped"}.
    if (kind == QLatin1String("ds1")) {
        o.insert("name", name);
        if (given) o.insert("active", running ? "1" : "0");
    } else if (kind == QLatin1String("vs1")) {
        o.insert("hostname", name);
        if (given) o.insert("status", running ? "online" : "offline");
    } else {
        o.insert("hostname", name);
        if (given) o.insert("vmstat", running ? "online" : "stopped");
    }
    // Compact output has no line breaks, so records can be joined straight into the array of a
    // list answer.
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Specs are separated by semicolons. With SkipEmptyParts an empty string gives an empty msg array,
// which is how a step says that the account has no servers.
ServerTable ListOf(const QString& servers) {
    QByteArray body = R"({"success":1,"msg":[)";
    const QStringList specs = servers.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // The comma goes only before the second and later records, so "ds1 1 a +; vs3 2 b -" gives two
    // records. trimmed() removes the blank after each semicolon before Record splits the spec on
    // spaces.
    for (int i = 0; i < specs.size(); ++i) body += (i ? "," : "") + Record(specs[i].trimmed());
    body += "]}";
    // The clock is pinned to kWhen, so every parse in a step receives the same time.
    ReftimeClock clock(kWhen);
    ServerListAnswer answer = ReadServerListAnswer(body, clock);
    // A list that fails to parse would leave the tracker an empty table and make every later
    // expectation misleading, so the parse has to succeed.
    Q_ASSERT(answer.succeeded);
    return answer.table;
}

// Builds the row for a single-server refresh from a record answer. Here success is the string "1",
// while the list answer above uses the number.
ServerRow OneOf(const QString& spec) {
    ReftimeClock clock(kWhen);
    const ServerRecordAnswer answer =
        ReadServerRecordAnswer(R"({"success":"1","msg":)" + Record(spec) + "}", clock);
    Q_ASSERT(answer.succeeded);
    const QStringList p = spec.split(QLatin1Char(' '));
    // The row's second argument is the kind and the id run together: "ds1 1 a -" gives "ds11".
    return ServerRow(answer.record, (p[0] + p[1]).toUtf8(), answer.fields);
}

// No value gives "-", true gives "run" and false gives "stop", so a change's before and after read
// like "run>stop" or "->-".
QString StateWord(const std::optional<bool>& running) {
    return !running   ? QStringLiteral("-")
           : *running ? QStringLiteral("run")
                      : QStringLiteral("stop");
}

// Writes a change as ACCOUNT/KIND/ID/NAME WHAT FROM>TO. For example, web1 of the unnamed account
// stopping reads "/ds1/1/web1 stopped run>stop".
QString Describe(const ServerChange& c) {
    // The array is indexed by int(c.what), so its order must follow the values of
    // ServerChangeKind: Stopped 0, Started 1, Appeared 2, Gone 3.
    static const char* const kWhat[] = {"stopped", "started", "appeared", "gone"};
    // The multi-argument arg() fills %1 to %7 in one pass, so a name that itself contains "%2" is
    // not substituted a second time.
    return QStringLiteral("%1/%2/%3/%4 %5 %6>%7")
        .arg(c.account, c.kind, c.id, c.name, QLatin1String(kWhat[int(c.what)]), StateWord(c.from),
             StateWord(c.to));
}

}  // namespace

// Data-driven tests: each _data slot builds rows, and the slot of the same name without the suffix
// runs once per row.
class TestChanges : public QObject {
    Q_OBJECT
private slots:
    void tracksRefreshes_data();
    void tracksRefreshes();
    void changesCarryTheRefreshTime();
    void texts_data();
    void texts();
};

// Each step is "[one] ACCOUNT|SERVER; SERVER ..." (a whole list, or with "one"
// a refresh of that one server); each expectation lists the changes that step
// gives, joined by " | ".
void TestChanges::tracksRefreshes_data() {
    // Steps run in order against one tracker. For each step, expected holds the changes joined by
    // " | ", so a step without changes expects the empty string.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");

    // The first list for an account gives no changes, whatever states it holds.
    QTest::newRow("the first list only sets the baseline")
        << QStringList{"|ds1 1 web1 +; vs3 2 db -"} << QStringList{""};
    QTest::newRow("the same list again changes nothing")
        << QStringList{"|ds1 1 web1 +; vs3 2 db -", "|ds1 1 web1 +; vs3 2 db -"}
        << QStringList{"", ""};
    QTest::newRow("stopped and started")
        << QStringList{"|ds1 1 web1 +; vs3 2 db -; vs1 3 mail +",
                       "|ds1 1 web1 -; vs3 2 db +; vs1 3 mail +"}
        << QStringList{"", "/ds1/1/web1 stopped run>stop | /vs3/2/db started stop>run"};
    // The third step repeats the second and reports nothing. The fourth reports started because it
    // is compared with the stopped state of the third step, not with the running state of the
    // first.
    QTest::newRow("each refresh compares with the one before it, not the first")
        << QStringList{"|ds1 1 web1 +", "|ds1 1 web1 -", "|ds1 1 web1 -", "|ds1 1 web1 +"}
        << QStringList{"", "/ds1/1/web1 stopped run>stop", "", "/ds1/1/web1 started stop>run"};
    // Appeared changes come in the order of the new list, and gone ones follow them. "ds1 5 _ ?"
    // appears with no name and no state, so it reads "/ds1/5/ appeared ->-". web1 leaves with its
    // last state, "run>-".
    QTest::newRow("appeared and gone, with the state they had")
        << QStringList{"|ds1 1 web1 +; vs3 2 db -", "|vs3 2 db -; vs1 4 new -; ds1 5 _ ?"}
        << QStringList{"",
                       "/vs1/4/new appeared ->stop | /ds1/5/ appeared ->- | "
                       "/ds1/1/web1 gone run>-"};
    // Servers are matched by key, not by position, so reordering the list yields only b's real
    // change from stopped to running.
    QTest::newRow("another order is no change")
        << QStringList{"|ds1 1 a +; ds1 2 b -; vs3 3 c +", "|vs3 3 c +; ds1 1 a +; ds1 2 b +"}
        << QStringList{"", "/ds1/2/b started stop>run"};
    // The key joins kind and id: id 7 under vs3 is a new server, and id 7 under ds1 is gone.
    QTest::newRow("the same id under another kind is another server")
        << QStringList{"|ds1 7 a +", "|vs3 7 a +"}
        << QStringList{"", "/vs3/7/a appeared ->run | /ds1/7/a gone run>-"};
    // A change is reported only when both sides have a state. Here vs3 2 goes from running to
    // unknown to stopped, and neither step reports it, since each compares with the unknown state
    // just before.
    QTest::newRow("a server without a state never stops or starts")
        << QStringList{"|ds1 1 a ?; vs3 2 b +", "|ds1 1 a ?; vs3 2 b ?", "|ds1 1 a -; vs3 2 b -"}
        << QStringList{"", "", ""};
    // The name in the change comes from the newer record, "new", not from the baseline's "old".
    QTest::newRow("the name a change is told with is the newest")
        << QStringList{"|ds1 1 old +", "|ds1 1 new -"}
        << QStringList{"", "/ds1/1/new stopped run>stop"};
    // "|" gives the unnamed account an empty list, so every known server is reported gone, with
    // its last state in from and none in to.
    QTest::newRow("an empty list after servers: all gone")
        << QStringList{"|ds1 1 a +; vs3 2 b -", "|"}
        << QStringList{"", "/ds1/1/a gone run>- | /vs3/2/b gone stop>-"};
    // Duplicate keys in one list give one change each: a is reported stopped once and n is
    // reported appeared once.
    QTest::newRow("a list holding a key twice tells its change once")
        << QStringList{"|ds1 1 a +; vs3 9 z +",
                       "|vs3 9 z +; ds1 1 a -; ds1 1 a -; vs1 5 n +; vs1 5 n +"}
        << QStringList{"", "/ds1/1/a stopped run>stop | /vs1/5/n appeared ->run"};

    // A single refresh is compared with the last known state and then replaces it. The repeated
    // "one" step gives nothing, the next full list (a still stopped) gives nothing, and only a's
    // return to running is reported.
    QTest::newRow("one server compared with its last state, which it then replaces")
        << QStringList{"|ds1 1 a +; vs3 2 b +", "one |ds1 1 a -", "one |ds1 1 a -",
                       "|ds1 1 a -; vs3 2 b +", "|ds1 1 a +; vs3 2 b +"}
        << QStringList{"", "/ds1/1/a stopped run>stop", "", "", "/ds1/1/a started stop>run"};
    // x is missing from the baseline, so the single refresh reports it appeared as running. The
    // next list compares with that running state and reports x stopped.
    QTest::newRow("one server the last list lacked has appeared")
        << QStringList{"|ds1 1 a +", "one |vs3 8 x +", "|ds1 1 a +; vs3 8 x -"}
        << QStringList{"", "/vs3/8/x appeared ->run", "/vs3/8/x stopped run>stop"};
    // Before any list the account has no baseline: the first single record is only stored, and the
    // second is compared with it. The first full list still gives nothing, although a went from
    // stopped to running, because it is the account's first list. The last list then reports a
    // stopped and b gone.
    QTest::newRow("one server before any list is only remembered")
        << QStringList{"one |ds1 1 a +", "one |ds1 1 a -", "|ds1 1 a +; vs3 2 b +", "|ds1 1 a -"}
        << QStringList{"", "/ds1/1/a stopped run>stop", "",
                       "/ds1/1/a stopped run>stop | "
                       "/vs3/2/b gone run>-"};

    // east and west each get their first list silently. After that, each compares only with its
    // own previous list.
    QTest::newRow("each account has its own baseline")
        << QStringList{"east|ds1 1 a +", "west|ds1 1 a -", "east|ds1 1 a -", "west|ds1 1 a -",
                       "west|ds1 1 a +"}
        << QStringList{"", "", "east/ds1/1/a stopped run>stop", "",
                       "west/ds1/1/a started stop>run"};
    // A list from west must not report east's servers as gone.
    QTest::newRow("a list of one account leaves the other's servers alone")
        << QStringList{"east|ds1 1 a +; ds1 2 b +", "west|vs3 5 c +", "west|vs3 5 c +",
                       "east|ds1 1 a +; ds1 2 b +"}
        << QStringList{"", "", "", ""};
    // The single refresh of west's a is compared with west's record, not east's, and leaves east's
    // baseline as it was.
    QTest::newRow("one server goes to its own account")
        << QStringList{"east|ds1 1 a +", "west|ds1 1 a +", "one west|ds1 1 a -", "east|ds1 1 a +"}
        << QStringList{"", "", "west/ds1/1/a stopped run>stop", ""};
}

void TestChanges::tracksRefreshes() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    QCOMPARE(steps.size(), expected.size());
    // One tracker serves all the steps of a row, so each step sees what the earlier steps left
    // behind.
    ServerChangeTracker tracker;
    for (int i = 0; i < steps.size(); ++i) {
        QString step = steps[i];
        // A leading "one " (four characters) makes the step a single-server refresh.
        const bool one = step.startsWith(QLatin1String("one "));
        if (one) step = step.mid(4);
        // The account is everything before the bar, so "|..." gives the empty account name.
        const qsizetype bar = step.indexOf(QLatin1Char('|'));
        const QString account = step.left(bar);
        const QString servers = step.mid(bar + 1);
        const std::vector<ServerChange> changes =
            one ? tracker.observeOne(account, OneOf(servers), kWhen)
                : tracker.observeList(account, ListOf(servers), kWhen);
        QStringList got;
        for (const ServerChange& c : changes) got << Describe(c);
        // On failure the message shows the step index and what the tracker actually gave.
        QVERIFY2(got.join(QLatin1String(" | ")) == expected[i],
                 qPrintable(QStringLiteral("step %1: %2").arg(i).arg(got.join(" | "))));
        // Only full lists are checked for setting a baseline. This matches the row in which a
        // single record before any list is only remembered.
        if (!one) QVERIFY(tracker.hasBaseline(account));
    }
}

void TestChanges::changesCarryTheRefreshTime() {
    ServerChangeTracker tracker;
    // The first list sets the baseline for the unnamed account {}.
    tracker.observeList({}, ListOf("ds1 1 a +"), kWhen);
    // 09:05:03 at +08:00 plus 60 s is 01:06:03 UTC, which at -05:00 is 20:06:03 on the day before;
    // that is the string checked below.
    const QDateTime later = kWhen.addSecs(60).toTimeZone(QTimeZone(-5 * 3600));
    const auto changes = tracker.observeList({}, ListOf("ds1 1 a -"), later);
    QCOMPARE(changes.size(), size_t(1));
    // QDateTime equality compares instants only. The string check after it also pins the UTC
    // offset that the change kept.
    QCOMPARE(changes[0].time, later);
    QCOMPARE(changes[0].time.toString(Qt::ISODate), QStringLiteral("2024-04-26T20:06:03-05:00"));

    // A removed account's next list is a first one again.
    tracker.forget({});
    QVERIFY(!tracker.hasBaseline({}));
    // After forget the next list counts as a first one, so it only sets the baseline.
    QVERIFY(tracker.observeList({}, ListOf("ds1 1 a +"), kWhen).empty());
    // clear drops the baselines of all accounts, so the change from running to stopped right after
    // it is not reported.
    tracker.clear();
    QVERIFY(tracker.observeList({}, ListOf("ds1 1 a -"), kWhen).empty());
}

void TestChanges::texts_data() {
    QTest::addColumn<QStringList>("changes");  // ACCOUNT KIND-OF-CHANGE NAME
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("firstLine");

    // Four changes: the body tells the first three and folds the fourth into a count line, so the
    // gone change's own text does not appear.
    QTest::newRow("each kind of change")
        << QStringList{"- stopped web1", "- started db", "- appeared new", "- gone old"}
        << QStringList{"服务器 web1（2001）已停止运行", "服务器 db（2001）已开始运行",
                       "服务器 new（2001）新出现在列表中", "另有 1 台服务器状态改变"}
               .join('\n')
        << QStringLiteral("服务器 web1（2001）已停止运行");
    // Exactly three changes are all told, with no count line.
    QTest::newRow("three fit without a count")
        << QStringList{"- stopped a", "- stopped b", "- gone c"}
        << QStringList{"服务器 a（2001）已停止运行", "服务器 b（2001）已停止运行",
                       "服务器 c（2001）已不在列表中"}
               .join('\n')
        << QStringLiteral("服务器 a（2001）已停止运行");
    // A change without a name is told by its id alone, with no parentheses.
    QTest::newRow("one without a name is told by its id")
        << QStringList{"- stopped _"} << QStringLiteral("服务器 2001 已停止运行")
        << QStringLiteral("服务器 2001 已停止运行");
    // When the changes come from more than one account, each told line starts with its account and
    // a full-width colon, and two of the five go into the count line. The single line for the
    // first change still carries no account.
    QTest::newRow("with several accounts each line names its account")
        << QStringList{"east stopped a", "west started b", "west gone c", "east stopped d",
                       "east stopped e"}
        << QStringList{"east：服务器 a（2001）已停止运行", "west：服务器 b（2001）已开始运行",
                       "west：服务器 c（2001）已不在列表中", "另有 2 台服务器状态改变"}
               .join('\n')
        << QStringLiteral("服务器 a（2001）已停止运行");
}

void TestChanges::texts() {
    QFETCH(QStringList, changes);
    QFETCH(QString, body);
    QFETCH(QString, firstLine);
    std::vector<ServerChange> list;
    for (const QString& spec : changes) {
        const QStringList p = spec.split(' ');
        ServerChange c;
        // "-" stands for the unnamed account.
        c.account = p[0] == "-" ? QString() : p[0];
        // Any word other than the first three maps to Gone.
        c.what = p[1] == "stopped"    ? ServerChangeKind::Stopped
                 : p[1] == "started"  ? ServerChangeKind::Started
                 : p[1] == "appeared" ? ServerChangeKind::Appeared
                                      : ServerChangeKind::Gone;
        // Every change gets the same id, 2001, which shows up in each expected line.
        c.id = QStringLiteral("2001");
        c.name = p[2] == "_" ? QString() : p[2];
        list.push_back(c);
    }
    QCOMPARE(ChangeTexts::NotificationBody(list), body);
    // Line is checked only on the first change. In the multi-account row this shows that Line adds
    // no account.
    QCOMPARE(ChangeTexts::Line(list.front()), firstLine);
    QCOMPARE(ChangeTexts::NotificationTitle(), QStringLiteral("服务器状态改变"));
}

QTEST_MAIN(TestChanges)
#include "tst_changes.moc"
