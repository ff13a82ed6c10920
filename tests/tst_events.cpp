// Knowing when a server changes, and reaching it: the SSH entry of the list's
// popup menu, the events page, and what a refresh tells of changed servers.

#include <memory>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "FakeProvider.h"
#include "ListDriver.h"
#include "NotificationService.h"
#include "PrivateBus.h"
#include "UiRecorder.h"
#include "app/SshTerminal.h"
#include "app/WindowState.h"
#include "app/iMain.h"
#include "base/AppInfo.h"
#include "base/SettingsFile.h"
#include "inventory/RefreshChanges.h"
#include "inventory/ServerCache.h"
#include "inventory/ServerEventModel.h"
#include "inventory/ServerListView.h"

using testsupport::ClickServer;
using testsupport::UiRecorder;

namespace {

// Rows of every kind of address the entry meets.
const char* const kSshRecords[][2] = {
    {"ds1101", R"({"servertype":"ds1","id":"101","active":"1","name":"db",)"
               R"("ipaddress":"203.0.113.5","reftime":"r"})"},
    {"vs1201", R"({"servertype":"vs1","id":"201","status":"online","hostname":"web",)"
               R"("ips":["198.51.100.1","198.51.100.2"],"reftime":"r"})"},
    {"vs1202", R"({"servertype":"vs1","id":"202","status":"online","hostname":"none",)"
               R"("ips":[],"reftime":"r"})"},
    {"vs2301", R"({"servertype":"vs2","id":"301","server_state":"ok","label":"named",)"
               R"("main_ip":"host-1.example.net","reftime":"r"})"},
    {"ds1102", R"({"servertype":"ds1","id":"102","active":"1","name":"option",)"
               R"("ipaddress":"-oProxyCommand=touch pwned","reftime":"r"})"},
    {"ds1103", R"({"servertype":"ds1","id":"103","active":"1","name":"shell",)"
               R"("ipaddress":"203.0.113.9;touch pwned","reftime":"r"})"},
    {"ds1104", R"({"servertype":"ds1","id":"104","active":"1","name":"subst",)"
               R"x("ipaddress":"$(touch pwned)","reftime":"r"})x"},
};

// A folder that is the whole PATH, holding fake terminals that write the
// arguments they were given to a log, one run a line, each argument followed
// by a tab.
class FakeTerminals {
public:
    // Replaces PATH with the temporary folder alone, so any program looked up by name finds only
    // the scripts added here. With none added, no terminal is found at all. The scripts still run
    // because their first line names /bin/sh by its full path.
    FakeTerminals() : m_oldPath(qgetenv("PATH")) { qputenv("PATH", m_dir.path().toLocal8Bit()); }
    // Puts back the PATH saved on construction. Each test keeps the object on its stack, so the
    // change ends when the test function returns.
    ~FakeTerminals() { qputenv("PATH", m_oldPath); }

    bool add(const QString& name) {
        // Returns false when the script can't be written or made executable. Callers wrap the call
        // in QVERIFY, so a broken setup fails the test instead of looking like a missing terminal.
        QFile script(m_dir.filePath(name));
        if (!script.open(QIODevice::WriteOnly)) return false;
        script.write("#!/bin/sh\n{ printf '%s\\t' \"$@\"; printf '\\n'; } >> '" +
                     logPath().toLocal8Bit() + "'\n");
        script.close();
        // The owner's execute bit is what lets a PATH lookup treat the file as a program.
        return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString logPath() const { return m_dir.filePath(QStringLiteral("runs.log")); }
    // Every complete run so far, as its list of arguments.
    QList<QStringList> runs() const {
        QFile log(logPath());
        QList<QStringList> out;
        // With no log yet, no run has happened, so the result is an empty list.
        if (!log.open(QIODevice::ReadOnly)) return out;
        const QString text = QString::fromUtf8(log.readAll());
        for (const QString& line : text.split(u'\n')) {
            if (line.isEmpty()) continue;
            // Every argument ends in a tab, so the split always leaves one empty piece at the end,
            // which the next line drops. For example, "-e", "ssh", "root@h" each followed by a tab
            // gives three arguments.
            QStringList args = line.split(u'\t');
            args.removeLast();  // after the last tab
            out << args;
        }
        // A log that doesn't end in a newline holds a run still being written, so its partial last
        // line is not counted. waitForRuns therefore succeeds only on finished runs.
        if (!text.endsWith(u'\n') && !out.isEmpty()) out.removeLast();
        return out;
    }
    bool waitForRuns(int n) {
        // Polls runs() until at least n runs are logged, and returns the result of
        // UiRecorder::waitUntil.
        return UiRecorder::waitUntil([&] { return runs().size() >= n; });
    }
    QString dir() const { return m_dir.path(); }

private:
    // Temporary folder that holds the scripts and runs.log; it is removed along with the object.
    QTemporaryDir m_dir;
    // PATH as it was before construction, restored by the destructor.
    QByteArray m_oldPath;
};

// The recorder's entry for the notice that ends a whole-list refresh. refreshAll waits for it and
// then requires it to be the only entry.
const QString kDone = QStringLiteral("notice:全部服务器信息刷新完成");
// The recorder's entry for the notice that ends a single server's refresh.
const QString kOneDone = QStringLiteral("notice:操作--[刷新]成功");

// A list as the provider holds it, one server a word group: "2001 web1 +"
// runs, "2003 web3 -" does not, "2005 web5 ?" tells no state.
fake::Json Servers(const QStringList& servers) {
    fake::Json records = fake::Json::array();
    for (const QString& server : servers) {
        const QStringList parts = server.split(u' ');
        fake::Json record{{"servertype", "vs1"}, {"id", parts[0].toStdString()}};
        if (parts[2] != "?") record["status"] = parts[2] == "+" ? "online" : "offline";
        record["hostname"] = parts[1].toStdString();
        record["ips"] = fake::Json::array({"198.51.100." + parts[0].right(2).toStdString()});
        records.push_back(record);
    }
    return records;
}

// The rows of the events page as it shows them: "id name change", the newest first.
QStringList ShownEvents(const QTableView* view, int columns = 0) {
    // Reads through the view's own model, so rows hidden by the events page's filter are left out
    // and the order is the one shown. Each row becomes its id, name and change joined by spaces. A
    // positive columns value keeps only that many leading rows.
    QStringList rows;
    const QAbstractItemModel* model = view->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c : {int(ServerEventModel::IdColumn), int(ServerEventModel::NameColumn),
                      int(ServerEventModel::ChangeColumn)})
            cells << model->index(r, c).data().toString();
        rows << cells.join(u' ');
    }
    return columns > 0 ? rows.mid(0, columns) : rows;
}

ServerChange Change(int n, ServerChangeKind what = ServerChangeKind::Stopped) {
    // A change stamped now, of kind vs1, with id n and name "s" plus n. For example, Change(2001)
    // has id "2001" and name "s2001". Its what is Stopped unless another kind is given.
    ServerChange change;
    change.time = QDateTime::currentDateTime();
    change.kind = QStringLiteral("vs1");
    change.id = QString::number(n);
    change.name = QStringLiteral("s%1").arg(n);
    change.what = what;
    return change;
}

std::vector<ServerChange> Changes(int first, int count) {
    // Makes count changes numbered on from first, all Stopped and in order. For example,
    // Changes(3, 4) gives ids 3, 4, 5 and 6.
    std::vector<ServerChange> out;
    for (int i = 0; i < count; ++i) out.push_back(Change(first + i));
    return out;
}

}  // namespace

// Qt Test runs initTestCase once, then init, the test and cleanup for every test. The bus,
// notification service and provider last for the whole run, so the service's call count grows
// across tests; each test compares against the count it started with. The settings, window and
// recorder are made afresh in init.
class TestEvents : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void eachRefreshTellsItsChanges_data();
    void eachRefreshTellsItsChanges();
    void refreshOneTellsItsChange();
    void severalAccountsTellOnce();
    void switchedOffTellsNothing();
    void anotherAccountStartsOver();
    void switchIsKeptWithTheWindow();
    void withoutServiceTheTrayTells();
    void openingTheNotificationShowsTheEvents();
    void eventsAreCapped_data();
    void eventsAreCapped();
    void filterAndCopy();
    void trayTooltipCountsServersNotRunning();
    void sshEntryFollowsTheSelection();
    void sshOpensTheTerminal_data();
    void sshOpensTheTerminal();
    void sshRefusesWhatIsNoHost_data();
    void sshRefusesWhatIsNoHost();
    void sshWithoutTerminalSaysSo();

private:
    // Puts the rows of kSshRecords into ServerCache in place of what was there, and rebuilds the
    // list from them without asking the provider.
    void fillSshRows();
    // A refresh of the whole list with these servers at the provider; its
    // notices must be the refresh's own and nothing else.
    void refreshAll(const QStringList& servers);
    // Waits until the service has had n notifications in all.
    bool waitForNotifications(int n) { return m_service.waitForCalls(n, 10000); }

    // Private D-Bus daemon standing in for the desktop's session bus.
    PrivateBus m_bus;
    // Notification service on the private bus; it records each notification call it receives.
    NotificationService m_service;
    fake::FakeProvider m_provider;
    // Made in init and dropped in cleanup in reverse order, recorder first, since it watches the
    // window.
    std::unique_ptr<testsupport::TempSettings> m_settings;
    std::unique_ptr<TMain> m_window;
    std::unique_ptr<UiRecorder> m_recorder;
};

void TestEvents::initTestCase() {
    // The desktop's bus is one of the test's own, with a notification service
    // on it: the window reaches it as it reaches the user's.
    QVERIFY2(m_bus.start(), qPrintable(m_bus.why()));
    // Must come before the first use of QDBusConnection::sessionBus(), which reads this variable
    // when it connects. The check on the next line proves the window's later calls go to the
    // private bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address().toUtf8());
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    // The service gets a connection of its own named "service". withoutServiceTheTrayTells reaches
    // it again by that name to unregister the service's bus name.
    QVERIFY2(m_bus.connect(QStringLiteral("service")), qPrintable(m_bus.why()));
    QVERIFY(m_service.registerOn(QStringLiteral("service")));
    QVERIFY(m_provider.start());
    // The provider account u/p matches the TempSettings made in init. anotherAccountStartsOver
    // switches the account and sets it back at its end.
    testsupport::UseProvider(m_provider);
    m_provider.setAccount("u", "p");
}

void TestEvents::init() {
    // Drops the previous test's scripted answers and logged requests, so setStateSequence only
    // affects the test that calls it.
    m_provider.clearScripts();
    m_provider.clearRequests();
    // Every test is a run of its own: its first refresh sets the baseline.
    ForgetServerChanges();
    // A fresh settings file for account u/p in each test, so saved accounts from one test don't
    // reach the next.
    m_settings = std::make_unique<testsupport::TempSettings>("u", "p");
    m_window = std::make_unique<TMain>();
    m_recorder = std::make_unique<UiRecorder>(m_window.get());
    m_window->show();
    m_window->activateWindow();
    // Waits for activation so ClickServer and key sequences go to a focused window.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestEvents::cleanup() {
    // Waits for every refresh to end before the window is destroyed. The recorder then goes before
    // the window it records, and ServerCache is emptied so the next test's list starts blank.
    QVERIFY(testsupport::WaitForNoWorkers());
    m_recorder.reset();
    m_window.reset();
    m_settings.reset();
    ServerCache.clear();
}

void TestEvents::refreshAll(const QStringList& servers) {
    // A failed check here returns only from this helper, and the calling test goes on with the
    // failure already recorded. The recorder is cleared before the trigger, so the final
    // comparison sees only this refresh's entries.
    m_provider.setServers(Servers(servers));
    m_recorder->clear();
    m_window->Act_RefAllServerInfo->trigger();
    QVERIFY(m_recorder->waitForEntry(kDone));
    // Waiting for all workers as well means nothing from this refresh is still running when the
    // caller checks the events page.
    QVERIFY(testsupport::WaitForNoWorkers());
    QCOMPARE(m_recorder->log(), QStringList{kDone});
}

void TestEvents::fillSshRows() {
    ServerCache.clear();
    for (const auto& record : kSshRecords)
        ServerCache.append(QString::fromUtf8(record[0]), QString::fromUtf8(record[1]));
    RebuildServerList();
}

void TestEvents::sshEntryFollowsTheSelection() {
    fillSshRows();
    QAction* entry = m_window->Menu_ssh;
    QVERIFY(entry);
    QCOMPARE(entry->text(), QStringLiteral("打开 SSH"));
    QVERIFY(m_window->PopupMenu1->actions().contains(entry));
    // With nothing selected, the entry starts disabled.
    QVERIFY(!entry->isEnabled());
    const struct {
        const char* id;
        bool enabled;
    } cases[] = {{"101", true}, {"202", false}, {"201", true}, {"103", true}, {"301", true}};
    for (const auto& c : cases) {
        QVERIFY2(ClickServer(*m_window, c.id), c.id);
        QVERIFY2(entry->isEnabled() == c.enabled, c.id);
    }
    // Clearing the selection turns the entry off again.
    m_window->ServerList->clearSelection();
    QVERIFY(!entry->isEnabled());
}

void TestEvents::sshOpensTheTerminal_data() {
    QTest::addColumn<QStringList>("terminals");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("arguments");
    // x-terminal-emulator gets -e before the command, while xdg-terminal-exec takes the command as
    // it is. The last row shows xdg-terminal-exec is chosen when both exist. With two addresses,
    // as for 201, only the first is used.
    const QStringList debian{"x-terminal-emulator"};
    const QStringList both{"x-terminal-emulator", "xdg-terminal-exec"};
    QTest::newRow("address, the Debian terminal")
        << debian << "101" << QStringList{"-e", "ssh", "root@203.0.113.5"};
    QTest::newRow("the first of several addresses")
        << debian << "201" << QStringList{"-e", "ssh", "root@198.51.100.1"};
    QTest::newRow("host name") << debian << "301"
                               << QStringList{"-e", "ssh", "root@host-1.example.net"};
    QTest::newRow("xdg-terminal-exec comes first")
        << both << "101" << QStringList{"ssh", "root@203.0.113.5"};
}

void TestEvents::sshOpensTheTerminal() {
    QFETCH(QStringList, terminals);
    QFETCH(QString, id);
    QFETCH(QStringList, arguments);
    // The fake exists for this test only; its destructor restores PATH when the function returns.
    FakeTerminals fake;
    for (const QString& name : terminals) QVERIFY(fake.add(name));
    fillSshRows();
    QVERIFY(ClickServer(*m_window, id));
    // The terminal runs as a separate process, so its log line has to be waited for after the
    // trigger.
    m_window->Menu_ssh->trigger();
    QVERIFY(fake.waitForRuns(1));
    // Exactly one run with the expected arguments; a second launch or a different argument order
    // fails.
    QCOMPARE(fake.runs(), QList<QStringList>{arguments});
    // A successful launch shows no box and no notice.
    QCOMPARE(m_recorder->log(), QStringList());
}

void TestEvents::sshRefusesWhatIsNoHost_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("address");
    QTest::newRow("an option") << "102"
                               << "-oProxyCommand=touch pwned";
    QTest::newRow("a command after it") << "103"
                                        << "203.0.113.9;touch pwned";
    QTest::newRow("a substitution") << "104"
                                    << "$(touch pwned)";
}

void TestEvents::sshRefusesWhatIsNoHost() {
    QFETCH(QString, id);
    QFETCH(QString, address);
    FakeTerminals fake;
    QVERIFY(fake.add("x-terminal-emulator"));
    fillSshRows();
    QVERIFY(ClickServer(*m_window, id));
    // The entry is on for such rows, so the refusal comes from the trigger, not from the menu.
    QVERIFY(m_window->Menu_ssh->isEnabled());
    m_window->Menu_ssh->trigger();
    // The refusal is a single box that quotes the address exactly as stored.
    QCOMPARE(m_recorder->log(),
             QStringList{"box:服务器的地址“" + address + "”不是 IP 地址或主机名，不用它连接"});
    // A good address afterwards is the only run the terminal ever saw.
    QVERIFY(ClickServer(*m_window, "101"));
    m_window->Menu_ssh->trigger();
    QVERIFY(fake.waitForRuns(1));
    // The fake logs every launch, so a log with only this run proves the refused trigger started
    // nothing.
    QCOMPARE(fake.runs(), (QList<QStringList>{{"-e", "ssh", "root@203.0.113.5"}}));
    // Each refused address carries a touch command. No pwned file in the fake's folder or in the
    // working folder shows that no shell executed it.
    QVERIFY(!QFile::exists(QDir(fake.dir()).filePath("pwned")));
    QVERIFY(!QFile::exists(QDir::current().filePath("pwned")));
}

void TestEvents::sshWithoutTerminalSaysSo() {
    // The PATH folder holds no scripts, so neither terminal is found, and the box names both
    // programs that were looked for.
    FakeTerminals none;
    fillSshRows();
    QVERIFY(ClickServer(*m_window, "101"));
    m_window->Menu_ssh->trigger();
    QCOMPARE(m_recorder->log(),
             QStringList{
                 "box:没有找到终端程序（xdg-terminal-exec 或 x-terminal-emulator），无法打开 SSH"});
}

void TestEvents::eachRefreshTellsItsChanges_data() {
    QTest::addColumn<QList<QStringList>>("lists");
    QTest::addColumn<QList<QStringList>>("events");  // each refresh's, as the page shows them
    QTest::addColumn<QStringList>("notifications");  // each refresh's body; empty: none
    // The first list of each row sets the baseline, so its events and notification are empty.
    // Server 2005, given as "?", never has a status and never produces an event, even when a later
    // list shows it running.
    const QStringList first{"2001 web1 +", "2002 web2 +", "2003 web3 -", "2005 web5 ?"};
    QTest::newRow("stopped, started, new, gone, in one list each")
        << QList<QStringList>{first,
                              {"2001 web1 -", "2002 web2 +", "2003 web3 -", "2005 web5 ?"},
                              {"2001 web1 +", "2002 web2 +", "2003 web3 -", "2005 web5 ?"},
                              {"2001 web1 +", "2002 web2 +", "2003 web3 -", "2005 web5 ?",
                               "2004 web4 +"},
                              {"2001 web1 +", "2003 web3 -", "2005 web5 ?", "2004 web4 +"}}
        << QList<QStringList>{{},
                              {"2001 web1 已停止运行"},
                              {"2001 web1 已开始运行"},
                              {"2004 web4 新出现在列表中"},
                              {"2002 web2 已不在列表中"}}
        << QStringList{{},
                       "服务器 web1（2001）已停止运行",
                       "服务器 web1（2001）已开始运行",
                       "服务器 web4（2004）新出现在列表中",
                       "服务器 web2（2002）已不在列表中"};
    // In the second list 2002 is missing, so four changes come at once. Changes for servers still
    // in the list follow the list's order, and the gone server comes last. The notification names
    // the first three and counts the rest: four changes give "另有 1 台", and the fourth list's five
    // changes give "另有 2 台". The third list repeats the second, so it brings no events and no
    // notification.
    QTest::newRow("several at once, the gone last; a quiet refresh tells nothing")
        << QList<QStringList>{first,
                              {"2004 web4 +", "2001 web1 -", "2003 web3 +", "2005 web5 ?"},
                              {"2004 web4 +", "2001 web1 -", "2003 web3 +", "2005 web5 ?"},
                              {"2004 web4 -", "2001 web1 +", "2003 web3 -", "2005 web5 +",
                               "2006 web6 -", "2007 web7 +"}}
        << QList<QStringList>{{},
                              {"2004 web4 新出现在列表中", "2001 web1 已停止运行",
                               "2003 web3 已开始运行", "2002 web2 已不在列表中"},
                              {},
                              {"2004 web4 已停止运行", "2001 web1 已开始运行",
                               "2003 web3 已停止运行", "2006 web6 新出现在列表中",
                               "2007 web7 新出现在列表中"}}
        << QStringList{{},
                       "服务器 web4（2004）新出现在列表中\n服务器 web1（2001）已停止运行\n"
                       "服务器 web3（2003）已开始运行\n另有 1 台服务器状态改变",
                       {},
                       "服务器 web4（2004）已停止运行\n服务器 web1（2001）已开始运行\n"
                       "服务器 web3（2003）已停止运行\n另有 2 台服务器状态改变"};
}

void TestEvents::eachRefreshTellsItsChanges() {
    QFETCH(QList<QStringList>, lists);
    QFETCH(QList<QStringList>, events);
    QFETCH(QStringList, notifications);
    // The service's calls include those from earlier tests, so counting starts from here.
    const int before = int(m_service.calls().size());
    QStringList shown;
    int expected = before;
    for (int i = 0; i < lists.size(); ++i) {
        // A second of slack on each side covers a refresh that crosses a second boundary, since
        // the shown time has no fractions.
        const QDateTime from = QDateTime::currentDateTime().addSecs(-1);
        refreshAll(lists[i]);
        const QDateTime to = QDateTime::currentDateTime().addSecs(1);
        // Newest first: each refresh's events go above everything shown before.
        shown = events[i] + shown;
        QCOMPARE(ShownEvents(m_window->EventList), shown);
        // Only this refresh's rows, the top events[i].size(), are checked against its time window.
        for (int r = 0; r < events[i].size(); ++r) {
            const QString time = m_window->EventList->model()->index(r, 0).data().toString();
            const QDateTime at = QDateTime::fromString(time, "yyyy-MM-dd HH:mm:ss");
            QVERIFY2(at >= from && at <= to, qPrintable(time));
        }
        // A quiet refresh leaves expected unchanged, so the exact count checked after the next
        // notifying refresh would also catch a notification it sent.
        if (notifications[i].isEmpty()) continue;
        // One notification, and none for the refreshes since the one before:
        // the service has them in the order they were sent.
        ++expected;
        QVERIFY(waitForNotifications(expected));
        QCOMPARE(int(m_service.calls().size()), expected);
        QCOMPARE(m_service.calls().last().summary, QStringLiteral("服务器状态改变"));
        QCOMPARE(m_service.calls().last().body, notifications[i]);
    }
    // Nothing went the way of the notices: no balloon but each refresh's own.
    for (const UiRecorder::Balloon& balloon : m_recorder->balloons())
        QCOMPARE(balloon.text, QStringLiteral("全部服务器信息刷新完成"));
}

void TestEvents::refreshOneTellsItsChange() {
    // Both servers running sets the baseline.
    refreshAll({"2001 web1 +", "2002 web2 +"});
    QVERIFY(ClickServer(*m_window, "2002"));
    // The first refresh of one server compares with the whole list's.
    m_provider.setStateSequence("2002", {fake::StatusAnswer::Stopped});
    const int before = int(m_service.calls().size());
    m_recorder->clear();
    m_window->Menu_refresh->trigger();
    QVERIFY(m_recorder->waitForEntry(kOneDone));
    QVERIFY(testsupport::WaitForNoWorkers());
    QCOMPARE(m_recorder->log(), QStringList{kOneDone});
    // Only the single refresh's change is on the page, because the baseline refresh added none.
    QCOMPARE(ShownEvents(m_window->EventList), QStringList{"2002 web2 已停止运行"});
    QVERIFY(waitForNotifications(before + 1));
    QCOMPARE(m_service.calls().last().body, QStringLiteral("服务器 web2（2002）已停止运行"));
    // Its state stays what the one server's refresh saw: the next whole list,
    // which says it runs, is a start.
    refreshAll({"2001 web1 +", "2002 web2 +"});
    QCOMPARE(ShownEvents(m_window->EventList),
             (QStringList{"2002 web2 已开始运行", "2002 web2 已停止运行"}));
    // Two notifications since before, one per change, with nothing extra.
    QVERIFY(waitForNotifications(before + 2));
    QCOMPARE(int(m_service.calls().size()), before + 2);
}

void TestEvents::severalAccountsTellOnce() {
    // A second account, whose list changes at the same refresh as the first's.
    QVERIFY(SaveAccount(m_settings->path(), "bob", "pb", false, {}, {}, nullptr, "account.2",
                        QStringLiteral("Bob")));
    m_window->AccountsChanged();
    // The provider serves bob's list. The next refresh is the baseline for that account too, so
    // nothing shows.
    m_provider.addAccount("bob", "pb", Servers({"3001 db1 +", "3002 db2 -"}));
    refreshAll({"2001 web1 +"});
    QCOMPARE(ShownEvents(m_window->EventList), QStringList());
    const int before = int(m_service.calls().size());

    // Each account now has one server stopped: db1 for bob and web1 for u.
    m_provider.addAccount("bob", "pb", Servers({"3001 db1 -", "3002 db2 -"}));
    refreshAll({"2001 web1 -"});
    // The accounts answer in any order; their changes make one notification.
    QVERIFY(waitForNotifications(before + 1));
    // Each line starts with the account's shown name, Bob or u. Sorting removes any dependence on
    // which account answered first.
    QStringList lines = m_service.calls().last().body.split(u'\n');
    lines.sort();
    QCOMPARE(lines, (QStringList{"Bob：服务器 db1（3001）已停止运行",
                                 "u：服务器 web1（2001）已停止运行"}));
    // Each event carries its account in the account column, checked here as "account/id" pairs.
    QStringList accounts;
    const QAbstractItemModel* events = m_window->EventList->model();
    for (int r = 0; r < events->rowCount(); ++r)
        accounts << events->index(r, ServerEventModel::AccountColumn).data().toString() + u'/' +
                        events->index(r, ServerEventModel::IdColumn).data().toString();
    accounts.sort();
    QCOMPARE(accounts, (QStringList{"Bob/3001", "u/2001"}));

    // Refreshing one server names its row's account.
    m_provider.setStateSequence("3001", {fake::StatusAnswer::Running});
    QVERIFY(testsupport::ClickServer(*m_window, "3001"));
    m_recorder->clear();
    m_window->Menu_refresh->trigger();
    QVERIFY(m_recorder->waitForEntry(kOneDone));
    QVERIFY(waitForNotifications(before + 2));
    QCOMPARE(m_service.calls().last().body, QStringLiteral("Bob：服务器 db1（3001）已开始运行"));
    // Exactly two since before: one for the joint refresh and one for the single one.
    QCOMPARE(int(m_service.calls().size()), before + 2);
}

void TestEvents::switchedOffTellsNothing() {
    QVERIFY(m_window->Chk_NotifyChanges->isChecked());  // on unless the user said otherwise
    const int before = int(m_service.calls().size());
    refreshAll({"2001 web1 +"});
    // The switch goes off after the baseline, and the next two refreshes change web1 twice.
    m_window->Chk_NotifyChanges->click();
    QVERIFY(!m_window->Chk_NotifyChanges->isChecked());
    refreshAll({"2001 web1 -"});
    refreshAll({"2001 web1 +"});
    // The page still keeps them.
    QCOMPARE(ShownEvents(m_window->EventList),
             (QStringList{"2001 web1 已开始运行", "2001 web1 已停止运行"}));
    // Back on, the next refresh's two changes make one notification with one line each.
    m_window->Chk_NotifyChanges->click();
    refreshAll({"2001 web1 -", "2002 web2 +"});
    QVERIFY(waitForNotifications(before + 1));
    // Exactly one since before, which shows the two refreshes made while switched off sent
    // nothing.
    QCOMPARE(int(m_service.calls().size()), before + 1);
    QCOMPARE(m_service.calls().last().body,
             QStringLiteral("服务器 web1（2001）已停止运行\n服务器 web2（2002）新出现在列表中"));
}

void TestEvents::anotherAccountStartsOver() {
    const int before = int(m_service.calls().size());
    // Baseline for account u.
    refreshAll({"2001 web1 +", "2002 web2 -"});
    // The user saves another account, which has servers of its own.
    m_provider.setAccount("v", "q");
    m_window->Edt_Usr->setText("v");
    m_window->Edt_Pwd->setText("q");
    m_recorder->clear();
    m_window->sButton2->click();
    QVERIFY(m_recorder->waitForEntry("notice:配置已经保存"));
    // The new account's first refresh is a baseline of its own, so the missing 2001 and 2002 and
    // the new 3001 yield no events.
    refreshAll({"3001 app1 +"});
    QCOMPARE(ShownEvents(m_window->EventList), QStringList());
    // From then on its own changes count.
    refreshAll({"3001 app1 -"});
    QCOMPARE(ShownEvents(m_window->EventList), QStringList{"3001 app1 已停止运行"});
    QVERIFY(waitForNotifications(before + 1));
    QCOMPARE(int(m_service.calls().size()), before + 1);
    QCOMPARE(m_service.calls().last().body, QStringLiteral("服务器 app1（3001）已停止运行"));
    // Restored so later tests find the provider on account u.
    m_provider.setAccount("u", "p");
}

void TestEvents::switchIsKeptWithTheWindow() {
    const QString page = QStringLiteral("服务器状态改变时发送桌面通知");
    QCOMPARE(m_window->Chk_NotifyChanges->text(), page);
    QCOMPARE(m_window->Grp_Notify->title(), QStringLiteral("通知"));
    // The switch starts on with fresh settings, so one click turns it off.
    m_window->Chk_NotifyChanges->click();
    // Saved as closing the window saves it (closing itself would end the run).
    QVERIFY(SaveWindowLayout(StatePath(), m_window->currentLayout()));
    // The recorder goes before the window it watches.
    m_recorder.reset();
    m_window.reset();
    QCOMPARE(LoadWindowLayout(StatePath()).notifyChanges, false);
    QFile config(m_settings->path());
    QVERIFY(config.open(QIODevice::ReadOnly));
    // The settings file holds no text with "otif", so the switch is stored only in the window
    // state file, not with the account settings.
    QVERIFY(!config.readAll().contains("otif"));
    // A window built after that starts with the switch off, read from the saved layout.
    TMain again;
    QVERIFY(!again.Chk_NotifyChanges->isChecked());
    again.Chk_NotifyChanges->click();
    QVERIFY(SaveWindowLayout(StatePath(), again.currentLayout()));
    QCOMPARE(LoadWindowLayout(StatePath()).notifyChanges, true);
}

void TestEvents::withoutServiceTheTrayTells() {
    // Counts change balloons, which the tray shows when no notification service answers.
    QSignalSpy changeBalloons(m_window.get(), &TMain::changeBalloonShown);
    // The user clicks the balloon as soon as it shows, on the list's page.
    QWidget* pageAfterClick = nullptr;
    // The handler runs on the signal, like a user clicking at once. It brings the list page to the
    // front, fakes the tray's click and records which page the window then shows.
    const QMetaObject::Connection click =
        connect(m_window.get(), &TMain::changeBalloonShown, this, [&] {
            m_window->sPageControl1->setCurrentWidget(m_window->sTabSheet1);
            Q_EMIT m_window->TrayIcon1->messageClicked();
            pageAfterClick = m_window->sPageControl1->currentWidget();
        });
    // Disconnects at scope exit, because the handler holds references to this function's locals.
    auto noMoreClicks = qScopeGuard([&] { disconnect(click); });
    refreshAll({"2001 web1 +"});
    QDBusConnection service(QStringLiteral("service"));
    // With the service's name gone from the bus, a notification call gets an error reply instead
    // of reaching m_service.
    QVERIFY(service.unregisterService(QStringLiteral("org.freedesktop.Notifications")));
    // Registers the name again when the test ends, so later tests have the service.
    auto registerAgain = qScopeGuard(
        [&] { service.registerService(QStringLiteral("org.freedesktop.Notifications")); });
    const int before = int(m_service.calls().size());
    refreshAll({"2001 web1 -"});
    // The service's answer may have come while the refresh was waited for.
    QVERIFY(UiRecorder::waitUntil([&] { return !changeBalloons.isEmpty(); }));
    // Exactly one change balloon, carrying the summary and body the service would have received.
    QCOMPARE(changeBalloons.size(), 1);
    QCOMPARE(changeBalloons.first().at(0).toString(), QStringLiteral("服务器状态改变"));
    QCOMPARE(changeBalloons.first().at(1).toString(),
             QStringLiteral("服务器 web1（2001）已停止运行"));
    // The service saw no call after its name was removed.
    QCOMPARE(int(m_service.calls().size()), before);
    // The notices' balloons are the notices' own, as many as before.
    QCOMPARE(m_recorder->balloonCount(), 1);
    QCOMPARE(m_recorder->lastBalloon().text, QStringLiteral("全部服务器信息刷新完成"));

    // A click on it leads to the events; a click on a notice's balloon does not.
    QCOMPARE(pageAfterClick, m_window->sTabSheet3);
    m_window->sPageControl1->setCurrentWidget(m_window->sTabSheet1);
    // A notice is shown as a balloon and then clicked, and the page stays on the list.
    m_window->ShowMsg(QStringLiteral("配置已经保存"), true, QStringLiteral("提示"));
    Q_EMIT m_window->TrayIcon1->messageClicked();
    QCOMPARE(m_window->sPageControl1->currentWidget(), m_window->sTabSheet1);
}

void TestEvents::openingTheNotificationShowsTheEvents() {
    refreshAll({"2001 web1 +"});
    const int before = int(m_service.calls().size());
    refreshAll({"2001 web1 -"});
    QVERIFY(waitForNotifications(before + 1));
    // The id returned for the window's notification, which the service uses to address the action.
    const uint id = m_service.calls().last().id;
    m_window->sPageControl1->setCurrentWidget(m_window->sTabSheet2);
    // Minimized and on another page, so both the page change and the restore can be seen.
    m_window->showMinimized();
    // The service emits the default action for that notification, as when the user opens it. The
    // window reacts asynchronously, hence the wait.
    m_service.invokeAction(id, QStringLiteral("default"));
    QVERIFY(UiRecorder::waitUntil(
        [&] { return m_window->sPageControl1->currentWidget() == m_window->sTabSheet3; }));
    QVERIFY(!m_window->isMinimized());
    QVERIFY(m_window->isVisible());
}

void TestEvents::eventsAreCapped_data() {
    QTest::addColumn<QList<int>>("batches");  // sizes, each numbered on from the last
    QTest::addColumn<int>("top");             // the number of the first row shown
    QTest::addColumn<int>("bottom");          // of the last
    const int cap = ServerEventModel::kMostEvents;
    // New batches go on top, each in its own order. For example, {3, 4} gives ids 3, 4, 5, 6 then
    // 0, 1, 2, so the top is 3 and the bottom is 2.
    QTest::newRow("under the limit") << QList<int>{3, 4} << 3 << 2;
    // cap-1 then 1 fills the list exactly. Nothing is dropped, and the first batch's last id,
    // cap-2, ends up at the bottom.
    QTest::newRow("exactly at it") << QList<int>{cap - 1, 1} << cap - 1 << cap - 2;
    // Past the cap, the oldest rows are cut from the bottom. The second batch, ids 6000 to 11999,
    // stays whole on top, and the first batch keeps only its earliest ids, down to 3999.
    QTest::newRow("the oldest go") << QList<int>{6000, 6000} << 6000 << 3999;
    // A batch longer than the cap keeps its first cap rows, ids 5 to cap+4, and every older row
    // goes, including the whole first batch.
    QTest::newRow("one refresh past it keeps its first")
        << QList<int>{5, cap + 2000} << 5 << cap + 4;
    // The same holds after a full list: of 100000 new rows, the first cap rows, ids cap to 2cap-1,
    // remain.
    QTest::newRow("a large one after many") << QList<int>{cap, 100000} << cap << cap + cap - 1;
}

void TestEvents::eventsAreCapped() {
    QFETCH(QList<int>, batches);
    QFETCH(int, top);
    QFETCH(int, bottom);
    // Changes go straight into the window's model, without a refresh.
    ServerEventModel& events = *m_window->serverEvents();
    int next = 0;
    int total = 0;
    for (int size : batches) {
        events.addChanges(Changes(next, size));
        next += size;
        total += size;
    }
    const int expected = std::min(total, int(ServerEventModel::kMostEvents));
    QCOMPARE(events.rowCount(), expected);
    // With no filter typed, the view's model shows the same count.
    QCOMPARE(m_window->EventList->model()->rowCount(), expected);
    QCOMPARE(events.text(0, ServerEventModel::IdColumn), QString::number(top));
    QCOMPARE(events.text(expected - 1, ServerEventModel::IdColumn), QString::number(bottom));
    // With no filter set, the count label reads "共 N 条".
    QCOMPARE(m_window->sLabelEventCount->text(), QStringLiteral("共 %1 条").arg(expected));
}

void TestEvents::filterAndCopy() {
    // Two batches, with the second on top, so the shown order is 3001 gone, 2001 started, 2001
    // stopped, 2002 appeared.
    std::vector<ServerChange> first{Change(2001, ServerChangeKind::Stopped),
                                    Change(2002, ServerChangeKind::Appeared)};
    std::vector<ServerChange> second{Change(3001, ServerChangeKind::Gone),
                                     Change(2001, ServerChangeKind::Started)};
    // A name that isn't ASCII, to check filtering on it.
    first[1].name = QStringLiteral("数据库-主");
    m_window->serverEvents()->addChanges(first);
    m_window->serverEvents()->addChanges(second);
    m_window->sPageControl1->setCurrentWidget(m_window->sTabSheet3);
    QTableView* view = m_window->EventList;
    // The top row's time text. The copied lines below expect this same text in every row, since
    // all four changes are made within this test.
    const QString time = view->model()->index(0, 0).data().toString();

    // Filters match id, name or change text regardless of case, so "S300" finds s3001. With a
    // filter set, the label reads "显示 shown / total 条" instead of "共 N 条".
    const struct {
        const char* typed;
        QStringList shown;
        const char* count;
    } filters[] = {
        {"",
         {"3001 s3001 已不在列表中", "2001 s2001 已开始运行", "2001 s2001 已停止运行",
          "2002 数据库-主 新出现在列表中"},
         "共 4 条"},
        {"2001", {"2001 s2001 已开始运行", "2001 s2001 已停止运行"}, "显示 2 / 4 条"},
        {"S300", {"3001 s3001 已不在列表中"}, "显示 1 / 4 条"},
        {"数据库", {"2002 数据库-主 新出现在列表中"}, "显示 1 / 4 条"},
        {"停止", {"2001 s2001 已停止运行"}, "显示 1 / 4 条"},
        {"nothing", {}, "显示 0 / 4 条"},
    };
    for (const auto& f : filters) {
        // Typed as an input method hands a word over: at once.
        m_window->Edt_EventFilter->setText(QString::fromUtf8(f.typed));
        QCOMPARE(ShownEvents(view), f.shown);
        QCOMPARE(m_window->sLabelEventCount->text(), QString::fromUtf8(f.count));
    }

    // Copy: the rows selected, in the order shown, one a line.
    m_window->Edt_EventFilter->clear();
    // A known clipboard text shows whether a copy replaced it.
    QGuiApplication::clipboard()->setText("before");
    // Nothing is selected, so the copy entry is off and the copy key leaves the clipboard
    // unchanged.
    QVERIFY(!m_window->Menu_copyEvents->isEnabled());
    view->setFocus();
    QTest::keySequence(view, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    // Row 3 is selected before row 0, yet the copy lists row 0 first: order follows the view, not
    // the selection. Each line is time, an empty field, id, name and change, separated by tabs,
    // with no newline after the last line.
    view->selectionModel()->select(view->model()->index(3, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view->selectionModel()->select(view->model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QVERIFY(m_window->Menu_copyEvents->isEnabled());
    QTest::keySequence(view, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), time + "\t\t3001\ts3001\t已不在列表中\n" + time +
                                                       "\t\t2002\t数据库-主\t新出现在列表中");
    // The popup's entry copies the same; a filter maps what is shown to its events.
    QTest::keyClicks(m_window->Edt_EventFilter, "2001");
    view->selectAll();
    QGuiApplication::clipboard()->setText("before");
    QVERIFY(m_window->EventMenu->actions().contains(m_window->Menu_copyEvents));
    m_window->Menu_copyEvents->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             time + "\t\t2001\ts2001\t已开始运行\n" + time + "\t\t2001\ts2001\t已停止运行");
}

void TestEvents::trayTooltipCountsServersNotRunning() {
    // Once connected to the desktop, the tray tooltip is just the app title until a refresh.
    m_window->connectDesktop();
    QCOMPARE(m_window->TrayIcon1->toolTip(), AppTitle());
    // A server whose state is unknown ("?") is not counted as not running, so the first list
    // counts two stopped servers, not three.
    const struct {
        QStringList servers;
        int notRunning;
    } cases[] = {
        {{"2001 web1 +", "2002 web2 -", "2003 web3 -", "2004 web4 ?"}, 2},
        {{"2001 web1 -", "2002 web2 -", "2003 web3 -", "2004 web4 -"}, 4},
        {{"2001 web1 +", "2004 web4 ?"}, 0},
    };
    for (const auto& c : cases) {
        refreshAll(c.servers);
        QCOMPARE(m_window->TrayIcon1->toolTip(),
                 AppTitle() + QStringLiteral("\n%1 台服务器未运行").arg(c.notRunning));
        // trayToolTip() returns the same text the tray shows.
        QCOMPARE(m_window->trayToolTip(), m_window->TrayIcon1->toolTip());
    }
    // One server's refresh counts too.
    QVERIFY(ClickServer(*m_window, "2001"));
    m_provider.setStateSequence("2001", {fake::StatusAnswer::Stopped});
    m_recorder->clear();
    m_window->Menu_refresh->trigger();
    QVERIFY(m_recorder->waitForEntry(kOneDone));
    QVERIFY(testsupport::WaitForNoWorkers());
    QCOMPARE(m_window->TrayIcon1->toolTip(), AppTitle() + QStringLiteral("\n1 台服务器未运行"));
}

QTEST_MAIN(TestEvents)
#include "tst_events.moc"
