// Several accounts in one window, against the loopback provider: every
// account's servers listed side by side, each request for a server going with
// that server's own account, one account's failure leaving the others listed,
// and the filter, the account choice, copy, export and the details panel
// telling whose each server is. A window of one account stays as it was.

#include <memory>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <nlohmann/json.hpp>

#include "DemoServers.h"
#include "FakeProvider.h"
#include "ListDriver.h"
#include "UiRecorder.h"
#include "api/Credentials.h"
#include "app/iMain.h"
#include "base/SettingsFile.h"
#include "inventory/ListExport.h"
#include "inventory/ServerAccounts.h"
#include "inventory/ServerCache.h"
#include "inventory/ServerListProxy.h"
#include "inventory/ServerListView.h"
#include "operations/iOSInstall.h"

using testsupport::UiRecorder;
using testsupport::WaitForNoWorkers;

namespace {

using Json = nlohmann::ordered_json;

const QString kDone = QStringLiteral("notice:全部服务器信息刷新完成");
const QString kCancelled = QStringLiteral("notice:已取消刷新全部服务器信息");
// A server the first account and Bob's both have, under the same id and kind.
const QString kShared = QStringLiteral("73512");

}  // namespace

// Equality compares only the display name, so `accounts.contains(kBob)` matches on "Bob" whatever
// the user or password; the metatype declaration lets `QList<Account>` travel through QTest data
// columns and QFETCH.
struct Account {
    const char* name;  // as the window shows it; the first account's is its user name
    const char* user;
    const char* password;
    bool operator==(const Account& other) const { return QByteArray(name) == other.name; }
};
Q_DECLARE_METATYPE(Account)

namespace {

// The first account's display name equals its user name, because `useAccounts` writes the first
// account without a name of its own.
const Account kDemo{"demo", "demo", "demo"};
const Account kBob{"Bob", "bob", "bob-pw"};
const Account kCarol{"Carol", "carol", "carol-pw"};

// Bob's first record repeats the shared id under kind vs1; the two records give state, name and
// address under different keys from each other.
Json BobServers() {
    return Json::array({
        {{"servertype", "vs1"},
         {"id", "73512"},
         {"status", "online"},
         {"hostname", "bob-shared"},
         {"ips", {"198.51.100.7"}}},
        {{"servertype", "vs2"},
         {"id", "40001"},
         {"server_state", "off"},
         {"label", "bob-only"},
         {"main_ip", "198.51.100.8"}},
    });
}

// Carol's single server, again with its own keys for state, name and address; `IdsOf` falls back
// to its id for any unmatched name.
Json CarolServers() {
    return Json::array({
        {{"servertype", "ds1"},
         {"id", "50001"},
         {"active", "1"},
         {"name", "carol-db"},
         {"ipaddress", "203.0.113.5"}},
    });
}

// A string id is taken as it stands and any other JSON id as its dump, so a numeric 73512 and a
// string "73512" both come out as "73512".
QStringList DemoIds() {
    QStringList ids;
    for (const Json& record : fake::demoServers())
        ids << QString::fromStdString(record["id"].is_string() ? record["id"].get<std::string>()
                                                               : record["id"].dump());
    return ids;
}

// Any name other than the first account's or Bob's yields Carol's id, so an account added to these
// tests needs its own branch here.
QStringList IdsOf(const char* name) {
    const QString account = QString::fromUtf8(name);
    if (account == QLatin1String(kDemo.name)) return DemoIds();
    if (account == QLatin1String(kBob.name)) return {"73512", "40001"};
    return {"50001"};
}

// Each row shown as "account/id", in display order.
QStringList ShownRows(const ServerListView* list) {
    QStringList rows;
    for (const QModelIndex& row : ServerRows(list))
        rows << row.siblingAtColumn(ColumnAccount).data().toString() + u'/' + row.data().toString();
    return rows;
}

// Takes the list by value, so callers can compare row sets regardless of display or arrival order
// without touching their own list.
QStringList Sorted(QStringList list) {
    list.sort();
    return list;
}

}  // namespace

// One provider, settings file and window serve every test function; `init` rebuilds the three
// accounts and empties the cache, list, filter, requests and log before each one.
class TestAccounts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void refreshAllListsEveryAccount_data();
    void refreshAllListsEveryAccount();
    void commandsGoWithTheRowsAccount_data();
    void commandsGoWithTheRowsAccount();
    void cancelStopsEveryAccount();
    void filterAndChoiceByAccount_data();
    void filterAndChoiceByAccount();
    void detailsCopyAndExportNameTheAccount();
    void accountsFollowTheFile();
    void accountColumnStaysInView();
    void oneAccountWindowAsBefore();

private:
    // The settings file holds these accounts, the first in "config"; the
    // window loads them. A password given in `wrong` is written wrong.
    void useAccounts(const QList<Account>& accounts, const QString& wrong = {});
    void refreshAll();
    // Selects the row of the id whose account column shows `account`.
    void select(const QString& id, const QString& account);
    // Fully decoded, so a user name with escaped characters compares as written in `Account`.
    QString userOf(const fake::Request& request) const {
        return request.query.queryItemValue(QStringLiteral("usr"), QUrl::FullyDecoded);
    }
    QString actOf(const fake::Request& request) const {
        return request.query.queryItemValue(QStringLiteral("act"));
    }

    // The loopback provider that every request from the window reaches; its request log is what
    // the tests inspect.
    fake::FakeProvider m_provider;
    // A temporary settings file whose path `useAccounts` rewrites from scratch on each call.
    std::unique_ptr<testsupport::TempSettings> m_settings;
    std::unique_ptr<TMain> m_window;
    // Records notices and message boxes from the window and answers its questions and dialogs from
    // a queue or handler.
    std::unique_ptr<UiRecorder> m_ui;
};

// The provider must be started and registered before the window exists, and the settings file must
// hold the first account's credentials before `TMain` is built and reads them.
void TestAccounts::initTestCase() {
    QVERIFY(m_provider.start());
    testsupport::UseProvider(m_provider);
    m_settings = std::make_unique<testsupport::TempSettings>(kDemo.user, kDemo.password);
    m_window = std::make_unique<TMain>();
    // Owned by the window through Qt parenting, so it is destroyed with `m_window`.
    new TOSForm(m_window.get());
    m_window->show();
    m_ui = std::make_unique<UiRecorder>(m_window.get());
}

void TestAccounts::init() {
    // Waiting first keeps a previous test's workers from landing answers after the provider's
    // scripts and accounts are reset.
    QVERIFY(WaitForNoWorkers());
    m_provider.clearScripts();
    m_provider.setAccount(kDemo.user, kDemo.password);
    m_provider.loadDemoServers();
    m_provider.addAccount(kBob.user, kBob.password, BobServers());
    m_provider.addAccount(kCarol.user, kCarol.password, CarolServers());
    useAccounts({kDemo, kBob, kCarol});
    // Emptying the cache and rebuilding the list keeps one test's rows from showing in the next.
    ServerCache.clear();
    RebuildServerList();
    m_window->Edt_Filter->clear();
    m_window->Cmb_ListAccount->setCurrentIndex(0);
    // Qt emits `activated` only on user interaction, so it is emitted by hand to run the window's
    // handler after `setCurrentIndex`.
    Q_EMIT m_window->Cmb_ListAccount->activated(0);
    // Cleared last, so the setup's own traffic and notices never count against the test.
    m_provider.clearRequests();
    m_ui->clear();
}

void TestAccounts::cleanup() { QVERIFY(WaitForNoWorkers()); }

void TestAccounts::cleanupTestCase() {
    QVERIFY(WaitForNoWorkers());
    // The recorder is released before the window it watches, and the settings file last.
    m_ui.reset();
    m_window.reset();
    m_settings.reset();
}

// Removing the file first keeps sections from an earlier call from lingering. The first account
// goes to `FirstAccountSection` without a name; account i goes to "account.(i+1)" with its display
// name, so Carol at index 2 lands in "account.3".
void TestAccounts::useAccounts(const QList<Account>& accounts, const QString& wrong) {
    const QString path = m_settings->path();
    QFile::remove(path);
    for (int i = 0; i < accounts.size(); ++i) {
        const Account& a = accounts[i];
        const QString password =
            wrong == QLatin1String(a.name) ? QStringLiteral("wrong") : QString(a.password);
        const bool first = i == 0;
        QVERIFY(SaveAccount(path, a.user, password, false, {}, {}, nullptr,
                            first ? FirstAccountSection : QStringLiteral("account.%1").arg(i + 1),
                            first ? std::optional<QString>() : QString(a.name)));
    }
    // The first account as the settings page would have it after a load.
    ApiUser.set(accounts.first().user);
    ApiPassword.set(wrong == QLatin1String(accounts.first().name) ? QStringLiteral("wrong")
                                                                  : accounts.first().password);
    m_window->AccountsChanged();
    // One account entry per section written proves the window reloaded the file rather than
    // keeping the old set.
    QCOMPARE(ServerAccounts().size(), accounts.size());
}

void TestAccounts::refreshAll() {
    // Waiting for the done entry and then for idle workers means no request is still in flight
    // when the caller inspects rows, cache or log.
    m_window->Act_RefAllServerInfo->trigger();
    QVERIFY(m_ui->waitForEntry(kDone));
    QVERIFY(WaitForNoWorkers());
}

void TestAccounts::select(const QString& id, const QString& account) {
    // Both id and account cell must match, because the shared id appears once per account; an
    // empty `account` matches only rows whose account cell is empty.
    for (const QModelIndex& row : ServerRows(m_window->ServerList)) {
        if (row.data().toString() != id ||
            row.siblingAtColumn(ColumnAccount).data().toString() != account)
            continue;
        m_window->ServerList->setCurrentIndex(row);
        QVERIFY(m_window->selectedServer().valid);
        return;
    }
    // QFAIL returns from this helper; the calling test still needs `QTEST` to notice the failure
    // on return.
    QFAIL(qPrintable(QStringLiteral("no row %1 of %2").arg(id, account)));
}

void TestAccounts::refreshAllListsEveryAccount_data() {
    QTest::addColumn<QList<Account>>("accounts");
    QTest::addColumn<QString>("refused");
    QTest::newRow("two") << QList<Account>{kDemo, kBob} << QString();
    QTest::newRow("three") << QList<Account>{kDemo, kBob, kCarol} << QString();
    // `refused` names an account whose password is written wrong, so the provider turns its list
    // request down.
    QTest::newRow("three, Bob refused") << QList<Account>{kDemo, kBob, kCarol} << "Bob";
    QTest::newRow("two, the first refused") << QList<Account>{kDemo, kCarol} << "demo";
}

void TestAccounts::refreshAllListsEveryAccount() {
    QFETCH(QList<Account>, accounts);
    QFETCH(QString, refused);
    useAccounts(accounts, refused);
    refreshAll();

    // A refused account's box names it; the others fill; the end is told once, last.
    QStringList log;
    // Only the refused account gets an error box, placed before the single done entry.
    if (!refused.isEmpty()) log << QStringLiteral("box:账号“%1”：api反馈错误").arg(refused);
    log << kDone;
    QCOMPARE(m_ui->log(), log);

    // One request per account, each with its own credentials, all at once.
    QStringList users, asked;
    for (const Account& a : accounts) users << a.user;
    // Every recorded request must be a list request; the users are compared as sorted sets because
    // all accounts ask at once and may arrive in any order.
    for (const fake::Request& r : m_provider.requests()) {
        QCOMPARE(actOf(r), QStringLiteral("getallsvrinfo"));
        asked << userOf(r);
    }
    QCOMPARE(Sorted(asked), Sorted(users));

    // Each account's rows under its name, the shared id once per account.
    QStringList expected;
    // A refused account contributes no rows, so with Bob refused three accounts expect the demo
    // ids plus Carol's "Carol/50001" only.
    for (const Account& a : accounts)
        if (refused != QLatin1String(a.name))
            for (const QString& id : IdsOf(a.name)) expected << QString(a.name) + u'/' + id;
    QCOMPARE(Sorted(ShownRows(m_window->ServerList)), Sorted(expected));
    // The cache holds one line per shown row, so the shared server takes two lines when both its
    // accounts answered.
    QCOMPARE(ServerCache.count(), expected.size());
    QCOMPARE(m_window->ServerList->model()->headerData(ColumnAccount, Qt::Horizontal).toString(),
             QStringLiteral("账号"));
    QCOMPARE(m_window->sLabelCount->text(), QStringLiteral("共 %1 台").arg(expected.size()));

    // The cache tells the two copies of the shared server apart by account.
    if (refused.isEmpty() && accounts.contains(kBob)) {
        // The second argument is the account's position in the settings file; Bob is at position 1
        // in every data row that lists him.
        const int demoLine = ServerCache.lineOfId(kShared, 0);
        const int bobLine = ServerCache.lineOfId(kShared, 1);
        QVERIFY(demoLine >= 0 && bobLine >= 0 && demoLine != bobLine);
        // Cache keys are kind followed by id, here "vs173512"; only Bob's line may carry his host
        // name.
        QVERIFY(ServerCache.valueByKey("vs1" + kShared, 1).contains("bob-shared"));
        QVERIFY(!ServerCache.valueByKey("vs1" + kShared, 0).contains("bob-shared"));
    }
}

// Each command is paired with the actions it must send in order; reinstalling lists the systems
// before it reinstalls.
void TestAccounts::commandsGoWithTheRowsAccount_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("acts");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("user");
    const struct {
        const char* command;
        QStringList acts;
    } commands[] = {
        {"Act_RefOneSvr", {"status"}},      {"Act_BootServer", {"boot"}},
        {"Menu_reboot", {"reboot"}},        {"Act_shutdown", {"halt"}},
        {"Act_ReSetRootPwd", {"resetpwd"}}, {"Act_ReinstallOS", {"listos", "reinstallos"}},
    };
    for (const auto& c : commands) {
        // Each command runs once on Bob's copy of the shared server and once on the first
        // account's copy, so the user sent must follow the selected row.
        QTest::addRow("%s, Bob's", c.command) << c.command << c.acts << "Bob"
                                              << "bob";
        QTest::addRow("%s, the first account's", c.command) << c.command << c.acts << "demo"
                                                            << "demo";
    }
}

void TestAccounts::commandsGoWithTheRowsAccount() {
    QFETCH(QString, command);
    QFETCH(QStringList, acts);
    QFETCH(QString, account);
    QFETCH(QString, user);
    refreshAll();
    select(kShared, account);
    m_provider.clearRequests();
    m_ui->clear();
    m_ui->queueAnswers({true});  // the reset's question
    // The handler picks the first system, ticks the box, queues a yes for the question the button
    // raises and clicks; a form still open afterwards is rejected so the test cannot block on it.
    m_ui->setDialogHandler([&](QWidget* dialog) {
        auto* form = qobject_cast<TOSForm*>(dialog);
        QVERIFY(form);
        form->sComboBox1->setCurrentIndex(0);
        form->sCheckBox1->setChecked(true);
        m_ui->queueAnswers({true});
        form->sButton1->click();
        if (form->isVisible()) form->reject();
    });
    auto* action = m_window->findChild<QAction*>(command);
    QVERIFY(action);
    action->trigger();
    // Waiting for exactly the expected count lets a stray extra request show up in the size
    // comparison below.
    QVERIFY(m_provider.waitForRequests(int(acts.size()), 10000) == acts.size());
    QVERIFY(WaitForNoWorkers());
    m_ui->setDialogHandler({});

    const QList<fake::Request> requests = m_provider.requests();
    QCOMPARE(requests.size(), acts.size());
    for (int i = 0; i < requests.size(); ++i) {
        QCOMPARE(actOf(requests[i]), acts[i]);
        QCOMPARE(userOf(requests[i]), user);
        // Every request names the shared id, so only the user tells the two copies apart.
        QCOMPARE(requests[i].query.queryItemValue(QStringLiteral("svrid")), kShared);
    }
    // The command worked on the row's own server: no failure was told.
    for (const QString& entry : m_ui->log()) QVERIFY2(!entry.contains("失败"), qPrintable(entry));
    if (command == QLatin1String("Act_RefOneSvr")) {
        // The answer went to that account's line, and only to it.
        QVERIFY(m_ui->log().contains(QStringLiteral("notice:操作--[刷新]成功")));
        // Index 1 is Bob's line and index 0 the first account's; the refresh must not copy Bob's
        // host name onto the other copy whichever row was refreshed.
        QCOMPARE(ServerCache.valueByKey("vs1" + kShared, 1).contains("bob-shared"), true);
        QCOMPARE(ServerCache.valueByKey("vs1" + kShared, 0).contains("bob-shared"), false);
    }
}

// The hang fault keeps all three list requests open, so seeing three proves one request per
// account started before the cancel. Afterwards only the cancel notice is logged, no rows are
// shown and the cancel action is disabled again.
void TestAccounts::cancelStopsEveryAccount() {
    m_provider.setFaultFor(QStringLiteral("getallsvrinfo"), fake::Fault::Hang);
    m_window->Act_RefAllServerInfo->trigger();
    QCOMPARE(m_provider.waitForRequests(3, 10000), 3);
    QVERIFY(m_window->Act_CancelRefreshAll->isEnabled());
    m_window->Act_CancelRefreshAll->trigger();
    QVERIFY(m_ui->waitForEntry(kCancelled));
    QVERIFY(WaitForNoWorkers());
    QCOMPARE(m_ui->log(), QStringList{kCancelled});
    QCOMPARE(ServerRows(m_window->ServerList).size(), 0);
    QVERIFY(!m_window->Act_CancelRefreshAll->isEnabled());
}

void TestAccounts::filterAndChoiceByAccount_data() {
    QTest::addColumn<QString>("filter");
    // Choices follow the settings order: 1 is the first account, 2 Bob and 3 Carol.
    QTest::addColumn<int>("choice");  // 0: every account
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("count");
    // The total counts every account's rows: the demo ids plus Bob's two and Carol's one; the
    // label shows shown over total.
    const int all = DemoIds().size() + 3;
    QTest::newRow("an account's name") << "Bob" << 0 << QStringList{"Bob/73512", "Bob/40001"}
                                       << QStringLiteral("显示 2 / %1 台").arg(all);
    QTest::newRow("a name, letter case aside")
        << "CAROL" << 0 << QStringList{"Carol/50001"} << QStringLiteral("显示 1 / %1 台").arg(all);
    QTest::newRow("the shared id") << kShared << 0 << QStringList{"demo/73512", "Bob/73512"}
                                   << QStringLiteral("显示 2 / %1 台").arg(all);
    QTest::newRow("the shared id, Bob chosen")
        << kShared << 2 << QStringList{"Bob/73512"} << QStringLiteral("显示 1 / %1 台").arg(all);
    QTest::newRow("Carol chosen") << "" << 3 << QStringList{"Carol/50001"}
                                  << QStringLiteral("显示 1 / %1 台").arg(all);
    // Account choice and filter apply together, so Bob chosen with Carol's name typed leaves
    // nothing while the total stays unchanged.
    QTest::newRow("Bob chosen, Carol's name typed")
        << "Carol" << 2 << QStringList{} << QStringLiteral("显示 0 / %1 台").arg(all);
}

void TestAccounts::filterAndChoiceByAccount() {
    QFETCH(QString, filter);
    QFETCH(int, choice);
    QFETCH(QStringList, rows);
    QFETCH(QString, count);
    refreshAll();
    QComboBox* choices = m_window->Cmb_ListAccount;
    // The choice box is visible only with several accounts; `oneAccountWindowAsBefore` checks that
    // it is hidden with one.
    QVERIFY(choices->isVisible());
    QCOMPARE(choices->count(), 4);
    QCOMPARE(choices->itemText(0), QStringLiteral("全部账号"));
    QCOMPARE(choices->itemText(2), QStringLiteral("Bob"));
    choices->setCurrentIndex(choice);
    Q_EMIT choices->activated(choice);
    m_window->Edt_Filter->setText(filter);
    QCOMPARE(Sorted(ShownRows(m_window->ServerList)), Sorted(rows));
    QCOMPARE(m_window->sLabelCount->text(), count);
    // Every account again: the choice gives the rows back.
    choices->setCurrentIndex(0);
    Q_EMIT choices->activated(0);
    m_window->Edt_Filter->clear();
    QCOMPARE(ServerRows(m_window->ServerList).size(), DemoIds().size() + 3);
}

void TestAccounts::detailsCopyAndExportNameTheAccount() {
    refreshAll();
    select(kShared, QStringLiteral("Bob"));
    // The details are Bob's server's, under a first row naming the account.
    QTableWidget* details = m_window->ListView1;
    QVERIFY(m_window->SvrDetails->isVisible());
    QCOMPARE(details->item(0, 0)->text(), QStringLiteral("账号"));
    QCOMPARE(details->item(0, 1)->text(), QStringLiteral("Bob"));
    QStringList values;
    for (int r = 0; r < details->rowCount(); ++r) values << details->item(r, 1)->text();
    QVERIFY2(values.contains(QStringLiteral("bob-shared")), qPrintable(values.join(u'|')));

    // Copy: the account's own entry, among the copy entries; the others copy Bob's server.
    QVERIFY(m_window->PopupMenu1->actions().contains(m_window->Menu_copyAccount));
    QVERIFY(m_window->Menu_copyAccount->isEnabled());
    m_window->Menu_copyAccount->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Bob"));
    m_window->Menu_copyName->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("bob-shared"));

    // Export: an account column (CSV) and key (JSON) first, as the command line's.
    m_window->Edt_Filter->setText(kShared);
    QTemporaryDir dir;
    int count = 0;
    QString error;
    const QString csvPath = dir.filePath(QStringLiteral("servers.csv"));
    QVERIFY(ExportShownServers(m_window->ServerList, csvPath, &count, &error));
    QCOMPARE(count, 2);
    QFile csv(csvPath);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    // Each CSV line ends in "\r\n", so splitting on '\n' leaves the '\r' on the header.
    QCOMPARE(lines[0], QByteArray("account,id,kind,group,name,ip,state,reftime\r"));
    QVERIFY(lines[1].startsWith("demo,73512,vs1,"));
    QVERIFY(lines[2].startsWith("Bob,73512,vs1,"));
    const QString jsonPath = dir.filePath(QStringLiteral("servers.json"));
    QVERIFY(ExportShownServers(m_window->ServerList, jsonPath, &count, &error));
    QFile jsonFile(jsonPath);
    QVERIFY(jsonFile.open(QIODevice::ReadOnly));
    const Json json = Json::parse(jsonFile.readAll().toStdString());
    QCOMPARE(json.size(), size_t(2));
    // `ordered_json` keeps keys in file order, so `begin()` is the key written first, which must
    // be "account".
    QCOMPARE(json[1].begin().key(), std::string("account"));
    QCOMPARE(json[1]["account"], Json("Bob"));
    QCOMPARE(json[1]["name"], Json("bob-shared"));
    QCOMPARE(json[0]["account"], Json("demo"));
}

// Dropping Bob removes his two rows; Carol moves from "account.3" to "account.2", and a refresh of
// her row must still carry her own credentials.
void TestAccounts::accountsFollowTheFile() {
    refreshAll();
    const int all = ServerRows(m_window->ServerList).size();
    // Bob goes: his rows with him; Carol's follow her to her new number.
    useAccounts({kDemo, kCarol});
    QCOMPARE(ServerRows(m_window->ServerList).size(), all - 2);
    QVERIFY(!ShownRows(m_window->ServerList).join(u'|').contains(QStringLiteral("Bob/")));
    QVERIFY(ShownRows(m_window->ServerList).contains(QStringLiteral("Carol/50001")));
    select(QStringLiteral("50001"), QStringLiteral("Carol"));
    m_provider.clearRequests();
    m_window->Act_RefOneSvr->trigger();
    QCOMPARE(m_provider.waitForRequests(1, 10000), 1);
    QVERIFY(WaitForNoWorkers());
    QCOMPARE(userOf(m_provider.requests().first()), QStringLiteral("carol"));

    // Another program adds Bob again: the window follows the file by itself.
    QVERIFY(SaveAccount(m_settings->path(), kBob.user, kBob.password, false, {}, {}, nullptr,
                        QStringLiteral("account.9"), QString(kBob.name)));
    QVERIFY(UiRecorder::waitUntil([&] { return m_window->Cmb_ListAccount->count() == 4; }));
    QCOMPARE(m_window->Cmb_ListAccount->itemText(3), QStringLiteral("Bob"));
    QCOMPARE(ServerAccounts().size(), 3);
}

void TestAccounts::accountColumnStaysInView() {
    refreshAll();
    // The specified columns make room for the account's: every column in view,
    // no sideways scrolling, with the details panel open too.
    QVERIFY(!m_window->ServerList->isColumnHidden(ColumnAccount));
    // A column is in view when its right edge fits inside the viewport and it has a nonzero width.
    const auto allInView = [this] {
        const QHeaderView* header = m_window->ServerList->header();
        return header->sectionViewportPosition(ColumnAccount) + header->sectionSize(ColumnAccount) <=
                   m_window->ServerList->viewport()->width() &&
               header->sectionSize(ColumnAccount) > 0;
    };
    QVERIFY(UiRecorder::waitUntil(allInView));
    // Selecting opens the details panel and narrows the list, so the check runs a second time
    // after it.
    select("73512", QLatin1String(kBob.name));
    QVERIFY(UiRecorder::waitUntil(allInView));
}

void TestAccounts::oneAccountWindowAsBefore() {
    refreshAll();
    useAccounts({kDemo});
    // The first account's rows stay; nothing says whose they are.
    QCOMPARE(Sorted(testsupport::ShownColumn(m_window->ServerList, 0)), Sorted(DemoIds()));
    QCOMPARE(m_window->ServerList->model()->columnCount(), int(ColumnCount));
    QVERIFY(!m_window->Cmb_ListAccount->isVisible());
    QVERIFY(!m_window->PopupMenu1->actions().contains(m_window->Menu_copyAccount));
    // Without an account argument the cache looks up the single account's line, keyed by kind and
    // id as before.
    QCOMPARE(ServerCache.key(ServerCache.lineOfId(kShared)), "vs1" + kShared);
    select(kShared, QString());
    QVERIFY(m_window->ListView1->item(0, 0)->text() != QStringLiteral("账号"));
    QTemporaryDir dir;
    int count = 0;
    QString error;
    const QString path = dir.filePath(QStringLiteral("servers.csv"));
    QVERIFY(ExportShownServers(m_window->ServerList, path, &count, &error));
    QFile csv(path);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // The CSV header starts at id, with no account column in front.
    QVERIFY(csv.readLine().startsWith("id,kind,"));

    // Refresh-all as it always was: one request, the first account's.
    m_ui->clear();
    m_provider.clearRequests();
    refreshAll();
    QCOMPARE(m_ui->log(), QStringList{kDone});
    // Refresh-all sends exactly one request, the first account's, and logs only the done entry.
    QCOMPARE(m_provider.requestCount(), 1);
    QCOMPARE(userOf(m_provider.requests().first()), QStringLiteral("demo"));
}

QTEST_MAIN(TestAccounts)
#include "tst_accounts.moc"
