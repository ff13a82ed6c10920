// Finding servers: the filter above the list (id, name or address, letter case
// ignored) with its count, and sorting inside each group by a click on a column
// header, in the real window.

#include <memory>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QThreadPool>
#include <QTreeView>
#include <QtTest>

#include "FakeProvider.h"
#include "ListDriver.h"
#include "UiRecorder.h"
#include "app/iMain.h"
#include "base/Workers.h"
#include "inventory/ServerCache.h"
#include "inventory/ServerFilter.h"
#include "inventory/ServerListProxy.h"
#include "inventory/ServerListView.h"
#include "inventory/ServerModel.h"

using testsupport::ShownColumn;
using testsupport::UiRecorder;
using Json = nlohmann::ordered_json;

namespace {

// Provider order inside each group is the order here.
const char* const kRecords[][2] = {
    {"ds19", R"({"servertype":"ds1","id":"9","active":"0","name":"gamma",)"
             R"("ipaddress":"10.0.0.9","reftime":"06-01 10:00:05"})"},
    {"ds110", R"({"servertype":"ds1","id":"10","active":"1","name":"Alpha-数据库",)"
              R"("ipaddress":"10.0.0.10","reftime":"05-31 23:59:59"})"},
    {"ds10100", R"({"servertype":"ds1","id":"0100","name":"beta",)"
                R"("ipaddress":"192.168.1.2","reftime":"06-01 09:00:00"})"},
    {"vs1202", R"({"servertype":"vs1","id":"202","status":"offline","hostname":"web-10",)"
               R"("ips":[],"reftime":"06-01 10:00:00"})"},
    {"vs1201", R"({"servertype":"vs1","id":"201","status":"online","hostname":"Web-2",)"
               R"("ips":["10.0.1.5","2001:db8::1"],"reftime":"06-01 10:00:01"})"},
    {"vs2abc", R"({"servertype":"vs2","id":"abc","server_state":"ok","label":"测试服务器",)"
               R"("main_ip":"172.16.0.1","reftime":"06-01 10:00:02"})"},
    {"vs355", R"({"servertype":"vs3","id":"55","vmstat":"online","hostname":"VPS-ALPHA",)"
              R"("ipaddress":"","reftime":"06-01 10:00:03"})"},
};

// The records as the provider sends them: the program adds "reftime" itself.
Json SentRecords() {
    // The seven kRecords bodies in their order, without "reftime", for setServers so the provider
    // returns the same servers load() puts in the cache.
    Json records = Json::array();
    for (const auto& record : kRecords) {
        Json r = Json::parse(record[1]);
        r.erase("reftime");
        records.push_back(r);
    }
    return records;
}

}  // namespace

// Most cases start from load(), not a request; the model testers fail the running case on any
// inconsistent signal from the model or the proxy during any of it.
class TestFilterSort : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void filterMatches_data();
    void filterMatches();
    void emptyGroupsHidden();
    void filterDropsASelectionItHides();
    void filterSurvivesRefreshAll();
    void sortOrders_data();
    void sortOrders();
    void headerClicksCycle();
    void sortSurvivesRebuildAndRestart();
    void sortFollowsARefreshedRow();
    void compareRowsEdgeCases();
    void typingOnNarrowsAndBackspaceWidens();
    void filterNarrowsOnlyWhatItCan();
    void refreshedRowLeavesTheFilter();
    void largeListSortedOnThePool();
    void orderForAnOldListIsDropped();

private:
    void load();
    // The visible group headers, by group number, in display order.
    QList<int> shownGroups() const;
    void clickHeader(int column);
    // Refresh-all, or refresh-one of a server clicked first, as the user starts
    // them; true once its notice is in and every worker has ended.
    bool refreshAll();
    bool refreshOne(const char* id);

    fake::FakeProvider m_provider;
    std::unique_ptr<testsupport::TempSettings> m_settings;
    std::unique_ptr<TMain> m_window;
    std::unique_ptr<UiRecorder> m_ui;
    // Check every signal of the model and of the filter and sort above it.
    std::unique_ptr<QAbstractItemModelTester> m_modelTester;
    // Created in init on models the window owns and reset in cleanup before the window goes.
    std::unique_ptr<QAbstractItemModelTester> m_proxyTester;
};

void TestFilterSort::initTestCase() {
    QVERIFY(m_provider.start());
    testsupport::UseProvider(m_provider);
    m_provider.setAccount("user", "pass");
    m_settings = std::make_unique<testsupport::TempSettings>("user", "pass");
}

void TestFilterSort::init() {
    // A sort remembered by an earlier case's window would start this one sorted.
    QFile::remove(m_settings->dir() + "/state.ini");
    m_window = std::make_unique<TMain>();
    // QtTest reporting makes a model inconsistency fail the current case instead of only printing.
    m_modelTester = std::make_unique<QAbstractItemModelTester>(
        m_window->ServerList->serverModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_proxyTester = std::make_unique<QAbstractItemModelTester>(
        m_window->ServerList->listProxy(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_ui = std::make_unique<UiRecorder>(m_window.get());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Every case starts from the seven kRecords rows and no filter.
    load();
}

void TestFilterSort::cleanup() {
    // The recorder and testers are reset before the window they observe; the global cache last.
    QVERIFY(testsupport::WaitForNoWorkers());
    m_ui.reset();
    m_proxyTester.reset();
    m_modelTester.reset();
    m_window.reset();
    ServerCache.clear();
}

// Fills ServerCache in kRecords order and rebuilds the list, so provider order inside a group is
// the array's order.
void TestFilterSort::load() {
    ServerCache.clear();
    for (const auto& record : kRecords)
        ServerCache.append(QString::fromUtf8(record[0]), QString::fromUtf8(record[1]));
    RebuildServerList();
}

// Walks the view's top-level rows, keeping header rows that are not hidden; by the data here,
// groups 0 to 3 hold the ds1, vs1, vs2 and vs3 servers with 3, 2, 1 and 1 rows.
QList<int> TestFilterSort::shownGroups() const {
    QList<int> out;
    const QTreeView* list = m_window->ServerList;
    const QAbstractItemModel* m = list->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex top = m->index(r, 0);
        if (top.data(HeaderRole).toBool() && !list->isRowHidden(r, {}))
            out << top.data(RowGroupRole).toInt();
    }
    return out;
}

void TestFilterSort::clickHeader(int column) {
    QHeaderView* header = m_window->ServerList->header();
    // The middle of the section in viewport coordinates, so a scrolled header still gets the right
    // column.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

bool TestFilterSort::refreshAll() {
    m_window->Act_RefAllServerInfo->trigger();
    // Both must hold; a failed wait stops before waiting for workers.
    return m_ui->waitForEntry("notice:全部服务器信息刷新完成") && testsupport::WaitForNoWorkers();
}

bool TestFilterSort::refreshOne(const char* id) {
    if (!testsupport::ClickServer(*m_window, id)) return false;
    m_ui->clear();
    m_window->Act_RefOneSvr->trigger();
    // The log was cleared after the click, so only this refresh's notice counts.
    return m_ui->waitForEntry("notice:操作--[刷新]成功") && testsupport::WaitForNoWorkers();
}

void TestFilterSort::filterMatches_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("count");
    // Unfiltered the label says "共 N 台"; filtered it says "显示 shown / N 台".
    QTest::newRow("none") << "" << QStringList{"9", "10", "0100", "202", "201", "abc", "55"}
                          << "共 7 台";
    QTest::newRow("name, any letter case") << "alpha" << QStringList{"10", "55"} << "显示 2 / 7 台";
    QTest::newRow("name, upper case typed")
        << "ALPHA" << QStringList{"10", "55"} << "显示 2 / 7 台";
    QTest::newRow("address") << "10.0.0." << QStringList{"9", "10"} << "显示 2 / 7 台";
    QTest::newRow("second address of a list") << "db8::" << QStringList{"201"} << "显示 1 / 7 台";
    // "01" matches ids 0100 and 201 but not 10, which only contains "10".
    QTest::newRow("id, part of it") << "01" << QStringList{"0100", "201"} << "显示 2 / 7 台";
    QTest::newRow("id, letters") << "ABC" << QStringList{"abc"} << "显示 1 / 7 台";
    QTest::newRow("chinese in a name") << "数据库" << QStringList{"10"} << "显示 1 / 7 台";
    QTest::newRow("chinese, whole name") << "测试服务器" << QStringList{"abc"} << "显示 1 / 7 台";
    QTest::newRow("nothing matches") << "zzz" << QStringList{} << "显示 0 / 7 台";
}

void TestFilterSort::filterMatches() {
    QFETCH(QString, text);
    QFETCH(QStringList, ids);
    QFETCH(QString, count);
    // Typed key by key; other scripts arrive whole, as from an input method.
    bool ascii = true;
    // Any code unit at or above 0x80 makes the text non-ASCII.
    for (QChar c : text) ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        QTest::keyClicks(m_window->Edt_Filter, text);
    else
        m_window->Edt_Filter->insert(text);
    QCOMPARE(m_window->Edt_Filter->text(), text);
    QCOMPARE(ShownColumn(m_window->ServerList, 0), ids);
    QCOMPARE(m_window->sLabelCount->text(), count);
    // The empty-list text is set even while rows are shown; its wording is only checked when none
    // are.
    QCOMPARE(m_window->ServerList->emptyText().isEmpty(), false);
    if (ids.isEmpty()) {
        QCOMPARE(m_window->ServerList->emptyText(), QString("没有符合筛选条件的服务器"));
        QVERIFY(!m_window->ServerList->showsServers());
    }
    // Esc clears it, and every server is back.
    m_window->Edt_Filter->setFocus();
    QTest::keyClick(m_window->Edt_Filter, Qt::Key_Escape);
    QCOMPARE(m_window->Edt_Filter->text(), QString());
    QCOMPARE(ShownColumn(m_window->ServerList, 0).size(), 7);
    QCOMPARE(m_window->sLabelCount->text(), QString("共 7 台"));
}

void TestFilterSort::emptyGroupsHidden() {
    // With no filter all four groups show; "alpha" keeps ds1 (10) and vs3 (55), "web" only vs1.
    QCOMPARE(shownGroups(), (QList<int>{0, 1, 2, 3}));
    m_window->Edt_Filter->setText("alpha");
    QCOMPARE(shownGroups(), (QList<int>{0, 3}));
    m_window->Edt_Filter->setText("web");
    QCOMPARE(shownGroups(), (QList<int>{1}));
    m_window->Edt_Filter->setText("zzz");
    QCOMPARE(shownGroups(), QList<int>{});
    m_window->Edt_Filter->clear();
    QCOMPARE(shownGroups(), (QList<int>{0, 1, 2, 3}));
}

void TestFilterSort::filterDropsASelectionItHides() {
    QVERIFY(testsupport::ClickServer(*m_window, "201"));
    QVERIFY(m_window->SvrDetails->isVisible());
    m_window->Edt_Filter->setText("web");  // 201 stays: so does its selection
    QVERIFY(m_window->SvrDetails->isVisible());
    QCOMPARE(m_window->selectedServer().id, QString("201"));
    m_window->Edt_Filter->setText("alpha");  // 201 goes: nothing is selected
    QVERIFY(!m_window->selectedServer().valid);
    QVERIFY(!m_window->SvrDetails->isVisible());
    // With no selection the refresh action is disabled too.
    QVERIFY(!m_window->Menu_refresh->isEnabled());
}

void TestFilterSort::filterSurvivesRefreshAll() {
    // The provider returns the same seven servers, so after refresh-all the filter must select the
    // same rows as before.
    Json records = SentRecords();
    m_provider.setServers(records);
    // Upper-case text still matches web-10 and Web-2.
    m_window->Edt_Filter->setText("WEB");
    QVERIFY(refreshAll());
    QCOMPARE(m_window->Edt_Filter->text(), QString("WEB"));
    QCOMPARE(ShownColumn(m_window->ServerList, 0), (QStringList{"202", "201"}));
    QCOMPARE(m_window->sLabelCount->text(), QString("显示 2 / 7 台"));
    m_provider.loadDemoServers();
}

void TestFilterSort::sortOrders_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("ascending");
    // Inside each group; the groups keep their order, so do the other groups' rows.
    QTest::newRow("id, as numbers")
        << 0 << QStringList{"9", "10", "0100", "201", "202", "abc", "55"};
    QTest::newRow("name, digits by value")
        << 1 << QStringList{"10", "0100", "9", "201", "202", "abc", "55"};
    QTest::newRow("address, as numbers, empty last")
        << 2 << QStringList{"9", "10", "0100", "201", "202", "abc", "55"};
    QTest::newRow("time") << 3 << QStringList{"10", "0100", "9", "202", "201", "abc", "55"};
    QTest::newRow("status: running, not running, unknown")
        << 4 << QStringList{"10", "9", "0100", "201", "202", "abc", "55"};
}

void TestFilterSort::sortOrders() {
    QFETCH(int, column);
    QFETCH(QStringList, ascending);
    clickHeader(column);
    QCOMPARE(ShownColumn(m_window->ServerList, 0), ascending);
    QCOMPARE(shownGroups(), (QList<int>{0, 1, 2, 3}));

    // Reversed inside each group; an empty cell then comes first, the groups stay.
    clickHeader(column);
    // Built by reversing each group's slice: for the id column {9, 10, 0100} becomes {0100, 10,
    // 9}, {201, 202} becomes {202, 201}.
    QStringList descending;
    const QList<int> sizes = {3, 2, 1, 1};
    int at = 0;
    for (int size : sizes) {
        QStringList group = ascending.mid(at, size);
        std::reverse(group.begin(), group.end());
        descending << group;
        at += size;
    }
    QCOMPARE(ShownColumn(m_window->ServerList, 0), descending);
    QCOMPARE(shownGroups(), (QList<int>{0, 1, 2, 3}));

    // A third click drops the sort, bringing back provider order.
    clickHeader(column);
    QCOMPARE(ShownColumn(m_window->ServerList, 0),
             (QStringList{"9", "10", "0100", "202", "201", "abc", "55"}));
}

void TestFilterSort::headerClicksCycle() {
    QHeaderView* header = m_window->ServerList->header();
    // -1 at start, since init deleted the saved sort.
    QCOMPARE(header->sortIndicatorSection(), -1);
    clickHeader(2);
    QCOMPARE(header->sortIndicatorSection(), 2);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    clickHeader(2);
    QCOMPARE(header->sortIndicatorSection(), 2);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // Switching column starts it ascending rather than carrying the descending order across.
    clickHeader(1);  // another column starts again ascending
    QCOMPARE(header->sortIndicatorSection(), 1);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    clickHeader(1);
    clickHeader(1);
    QCOMPARE(header->sortIndicatorSection(), -1);
    // The cleared sort is also what the window's current layout holds.
    QCOMPARE(m_window->currentLayout().sortColumn, -1);
}

void TestFilterSort::sortSurvivesRebuildAndRestart() {
    clickHeader(0);
    clickHeader(0);
    // Two clicks on the id column: descending within each group.
    const QStringList sorted = {"0100", "10", "9", "202", "201", "abc", "55"};
    QCOMPARE(ShownColumn(m_window->ServerList, 0), sorted);
    load();  // a rebuild of the list from the cache
    QCOMPARE(ShownColumn(m_window->ServerList, 0), sorted);
    // A rebuild leaves nothing selected.
    QVERIFY(!m_window->selectedServer().valid);

    // state.ini is not removed this time, so the new window must take its descending id sort from
    // what the old one left there.
    m_window->close();
    ReopenAfterShutdownForTests();
    // The recorder is dropped before the old window it watched is replaced.
    m_ui.reset();
    m_window = std::make_unique<TMain>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    load();
    QCOMPARE(ShownColumn(m_window->ServerList, 0), sorted);
    QCOMPARE(m_window->ServerList->header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

void TestFilterSort::sortFollowsARefreshedRow() {
    Json records = SentRecords();
    m_provider.setServers(records);
    QVERIFY(refreshAll());
    clickHeader(4);  // by status: 10 runs, 9 is stopped, 0100 gives none
    // The status sort puts running before stopped before unknown.
    QCOMPARE(ShownColumn(m_window->ServerList, 0).mid(0, 3), (QStringList{"10", "9", "0100"}));

    // Server 9 starts running; refreshing it alone moves its row up.
    records[0]["active"] = "1";
    m_provider.setServers(records);
    QVERIFY(refreshOne("9"));
    // Only server 9 changed and was refreshed alone, yet the sort must put its row first.
    QCOMPARE(ShownColumn(m_window->ServerList, 0).mid(0, 3), (QStringList{"9", "10", "0100"}));
    m_provider.loadDemoServers();
}

void TestFilterSort::compareRowsEdgeCases() {
    struct Case {
        int column;
        const char* a;
        const char* b;
        int expected;
    };
    // Makes a row by clearing the cache, appending one record under key "k" and reading table row
    // 0; the comma operator yields that last expression.
    auto row = [](const char* json) {
        const QByteArray text(json);
        return ServerCache.clear(), ServerCache.append("k", QString::fromUtf8(text)),
               ServerCache.table().row(0);
    };
    const Case cases[] = {
        {0, R"({"servertype":"ds1","id":"000731"})", R"({"servertype":"ds1","id":"732"})", -1},
        {0, R"({"servertype":"ds1","id":"99999999999999999999"})",
         R"({"servertype":"ds1","id":"100000000000000000000"})", -1},
        {0, R"({"servertype":"ds1","id":"12"})", R"({"servertype":"ds1","id":"a1"})", -1},
        {0, R"({"servertype":"ds1","id":""})", R"({"servertype":"ds1","id":"1"})", 1},
        {2, R"({"servertype":"ds1","ipaddress":"9.255.0.1"})",
         R"({"servertype":"ds1","ipaddress":"10.0.0.1"})", -1},
        {2, R"({"servertype":"ds1","ipaddress":"::1"})",
         R"({"servertype":"ds1","ipaddress":"255.255.255.255"})", 1},
        {2, R"({"servertype":"ds1","ipaddress":"not an address"})",
         R"({"servertype":"ds1","ipaddress":"1.2.3.4"})", 1},
        {1, R"({"servertype":"ds1","name":"node-9"})", R"({"servertype":"ds1","name":"Node-10"})",
         -1},
    };
    for (const Case& c : cases) {
        const ServerRow a = row(c.a), b = row(c.b);
        QCOMPARE(CompareRows(a, b, c.column), c.expected);
        // Each case is checked both ways, so the comparison must flip sign when its arguments
        // swap.
        QCOMPARE(CompareRows(b, a, c.column), -c.expected);
    }
    // The lambda left one row in the global cache.
    ServerCache.clear();
}

void TestFilterSort::typingOnNarrowsAndBackspaceWidens() {
    // Each step as the user types it, with the rows sorted by name descending:
    // a narrowed list must show what a list built afresh for that text shows.
    clickHeader(1);
    clickHeader(1);
    const struct {
        const char* text;
        QStringList ids;
    } steps[] = {
        {"", {"9", "0100", "10", "202", "201", "abc", "55"}},
        {"a", {"9", "0100", "10", "abc", "55"}},
        {"al", {"10", "55"}},
        {"alp", {"10", "55"}},
        {"alpha-", {"10"}},
        {"alpha", {"10", "55"}},  // backspace: rows come back, in order
        {"1", {"9", "0100", "10", "202", "201", "abc"}},
        {"10", {"9", "0100", "10", "202", "201"}},
        {"10.", {"9", "10", "201"}},
        {"10.0.0", {"9", "10"}},
        {"", {"9", "0100", "10", "202", "201", "abc", "55"}},
    };
    for (const auto& step : steps) {
        m_window->Edt_Filter->setText(QString::fromUtf8(step.text));
        QCOMPARE(ShownColumn(m_window->ServerList, 0), step.ids);
    }
}

void TestFilterSort::filterNarrowsOnlyWhatItCan() {
    // U+212A, the Kelvin sign.
    const QString kelvin(QChar(0x212A));
    const struct {
        QString next;
        QString shown;
        bool narrows;
    } cases[] = {
        {"web-1", "web", true},
        {"WEB", "we", true},
        {"web", "web-1", false},
        {"eb", "web", false},
        {"web", "", true},
        {"", "web", false},
        {"数据库", "数据", true},
        {"数据库", "数据库", true},
        {"数据", "数据库", false},
        // Matched differently: an ASCII text byte by byte, others by Qt's folding.
        {"数k", "k", false},
        {kelvin, "k", false},
    };
    for (const auto& c : cases)
        QVERIFY2(ServerFilter(c.next).narrows(ServerFilter(c.shown)) == c.narrows,
                 qPrintable(c.next + " after " + c.shown));
}

void TestFilterSort::refreshedRowLeavesTheFilter() {
    Json records = SentRecords();
    m_provider.setServers(records);
    QVERIFY(refreshAll());
    // Name ascending; "10.0" then matches 10 (Alpha), 9 (gamma) and 201 by address.
    clickHeader(1);
    m_window->Edt_Filter->setText("10.0");
    QCOMPARE(ShownColumn(m_window->ServerList, 0), (QStringList{"10", "9", "201"}));

    // Server 10 gets a new address and name: refreshed alone, it leaves the
    // filtered list; 9 gets a name that sorts first and moves up.
    records[1]["ipaddress"] = "192.168.9.9";
    records[0]["name"] = "aaa";
    m_provider.setServers(records);
    // Each refresh clicks its server first, so 10 is refreshed while it is still shown.
    for (const char* id : {"10", "9"}) QVERIFY(refreshOne(id));
    QCOMPARE(ShownColumn(m_window->ServerList, 0), (QStringList{"9", "201"}));
    QCOMPARE(m_window->sLabelCount->text(), QString("显示 2 / 7 台"));
    m_window->Edt_Filter->clear();
    // Without the filter 10 is back, after 9, since aaa sorts before Alpha.
    QCOMPARE(ShownColumn(m_window->ServerList, 0),
             (QStringList{"9", "10", "0100", "201", "202", "abc", "55"}));
    m_provider.loadDemoServers();
}

void TestFilterSort::largeListSortedOnThePool() {
    // A limit of 0 sends every sort to the pool; the scope guard puts 5000 back even when a check
    // returns early.
    ServerListProxy::setImmediateOrderLimit(0);
    auto restore = qScopeGuard([] { ServerListProxy::setImmediateOrderLimit(5000); });
    ServerListProxy* proxy = m_window->ServerList->listProxy();
    const QStringList provider = {"9", "10", "0100", "202", "201", "abc", "55"};
    const QStringList byId = {"9", "10", "0100", "201", "202", "abc", "55"};

    // The click answers at once; the rows keep their order until it is worked
    // out, and the pointer over them says it is on its way.
    const QWidget* rows = m_window->ServerList->viewport();
    QCOMPARE(rows->cursor().shape(), Qt::ArrowCursor);
    clickHeader(0);
    QVERIFY(proxy->sortPending());
    QCOMPARE(rows->cursor().shape(), Qt::BusyCursor);
    QCOMPARE(m_window->ServerList->header()->sortIndicatorSection(), 0);
    QCOMPARE(ShownColumn(m_window->ServerList, 0), provider);
    QTRY_VERIFY_WITH_TIMEOUT(!proxy->sortPending(), 5000);
    QCOMPARE(ShownColumn(m_window->ServerList, 0), byId);
    QCOMPARE(rows->cursor().shape(), Qt::ArrowCursor);

    // Reversing needs no new order; a filter meanwhile keeps it.
    clickHeader(0);
    // Reversing reuses the order already worked out, so nothing is pending.
    QVERIFY(!proxy->sortPending());
    m_window->Edt_Filter->setText("20");
    // The filter applied over the reversed order keeps 202 before 201.
    QCOMPARE(ShownColumn(m_window->ServerList, 0), (QStringList{"202", "201"}));
    m_window->Edt_Filter->clear();

    // Another column: the rows stay as they are until its order is worked out.
    const QStringList byIdDescending = {"0100", "10", "9", "202", "201", "abc", "55"};
    const QStringList byName = {"10", "0100", "9", "201", "202", "abc", "55"};
    QCOMPARE(ShownColumn(m_window->ServerList, 0), byIdDescending);
    clickHeader(1);
    QVERIFY(proxy->sortPending());
    QCOMPARE(ShownColumn(m_window->ServerList, 0), byIdDescending);
    QTRY_VERIFY_WITH_TIMEOUT(!proxy->sortPending(), 5000);
    QCOMPARE(ShownColumn(m_window->ServerList, 0), byName);

    // A rebuild needs the order afresh; a selection made meanwhile stays on its server.
    load();
    QVERIFY(proxy->sortPending());
    QCOMPARE(rows->cursor().shape(), Qt::BusyCursor);
    // The click comes while the order is pending; the selection must follow server 201 when the
    // rows move.
    QVERIFY(testsupport::ClickServer(*m_window, "201"));
    QTRY_VERIFY_WITH_TIMEOUT(!proxy->sortPending(), 5000);
    QCOMPARE(rows->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(ShownColumn(m_window->ServerList, 0), byName);
    QCOMPARE(m_window->selectedServer().id, QString("201"));
    QCOMPARE(m_window->ServerList->currentIndex().siblingAtColumn(0).data().toString(),
             QString("201"));
}

void TestFilterSort::orderForAnOldListIsDropped() {
    ServerListProxy* proxy = m_window->ServerList->listProxy();
    // A short list is put in order on the pool...
    ServerCache.clear();
    for (int k = 0; k < 3; ++k)
        ServerCache.append(QString::fromUtf8(kRecords[k][0]), QString::fromUtf8(kRecords[k][1]));
    RebuildServerList();
    // The limit is 0 only around the click, so the three-row sort goes to the pool while the load
    // below, with 5000 back, sorts all seven rows at once.
    ServerListProxy::setImmediateOrderLimit(0);
    clickHeader(1);
    ServerListProxy::setImmediateOrderLimit(5000);
    QVERIFY(proxy->sortPending());
    // ...but a longer one, put in order at once, takes its place before that
    // order comes back: the late order must not be shown for it.
    load();
    QVERIFY(!proxy->sortPending());
    const QStringList byName = {"10", "0100", "9", "201", "202", "abc", "55"};
    QCOMPARE(ShownColumn(m_window->ServerList, 0), byName);
    // Waits for the pool job and delivers what it posted; the seven-row order and the count must
    // still stand.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(ShownColumn(m_window->ServerList, 0), byName);
    QCOMPARE(m_window->sLabelCount->text(), QString("共 7 台"));
}

QTEST_MAIN(TestFilterSort)
#include "tst_filtersort.moc"
