// The cache and the grouped list built from it: which group, which cells and
// which status image each record gives.

#include <QAbstractItemModelTester>
#include <QIcon>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QtTest>

#include "UiRecorder.h"
#include "app/iMain.h"
#include "inventory/ServerCache.h"
#include "inventory/ServerListView.h"
#include "inventory/ServerModel.h"

namespace {

struct Row {
    int group;
    QString id, name, ip, reftime;
    int image;
};

using testsupport::CellInt;
using testsupport::CellText;

Row Read(const QModelIndex& row) {
    return {CellInt(row, 0, RowGroupRole),
            CellText(row, 0),
            CellText(row, 1),
            CellText(row, 2),
            CellText(row, 3),
            CellInt(row, 4, StatusImageRole)};
}

bool HasIcon(const QModelIndex& row, int column) {
    return !qvariant_cast<QIcon>(row.siblingAtColumn(column).data(Qt::DecorationRole)).isNull();
}

}  // namespace

class TestServerList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cacheOperations();
    void rowOfEachRecord_data();
    void rowOfEachRecord();
    void cacheOrderWithinGroupsAndDuplicates();
    void rebuildLeavesNoSelectionAndAnEnabledList();
    void listChangesOnlyAtRebuild();
    void proxyBetweenModelAndView();
    void modelKeepsItsContract();
    void idBeginningWithFeffKeepsIt();
};

void TestServerList::cacheOperations() {
    TServerCache cache;
    cache.append("ds1A", R"({"id":"A","x":"a=b"})");
    cache.append("vs2b", R"({"id":"b"})");
    cache.append("ds1A", R"({"id":"A","dup":1})");
    QCOMPARE(cache.count(), 3);
    QCOMPARE(cache.key(0), QString("ds1A"));
    QCOMPARE(cache.value(0), QString(R"({"id":"A","x":"a=b"})"));  // the first "=" ends the key
    QCOMPARE(cache.valueByKey("DS1a"), cache.value(0));  // letter case ignored, first wins
    QCOMPARE(cache.valueByKey("vs2B"), QString(R"({"id":"b"})"));
    QCOMPARE(cache.valueByKey("vs2"), QString());  // a prefix is not a key
    QCOMPARE(cache.valueByKey("nope"), QString());
    cache.replaceValue(1, R"({"id":"b","new":true})");
    QCOMPARE(cache.key(1), QString("vs2b"));
    QCOMPARE(cache.lines()[1], QString(R"(vs2b={"id":"b","new":true})"));
    cache.clear();
    QCOMPARE(cache.count(), 0);
}

void TestServerList::rowOfEachRecord_data() {
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("image");
    const QString t = R"(,"reftime":"04-27 09:05:03"})";
    QTest::newRow("ds1 running")
        << R"({"servertype":"ds1","id":"D1","active":"1","name":"db","ipaddress":"192.0.2.1")" + t
        << 0 << "D1"
        << "db"
        << "192.0.2.1" << 0;
    QTest::newRow("ds1 stopped") << R"({"servertype":"ds1","id":"D2","active":"0")" + t << 0 << "D2"
                                 << ""
                                 << "" << 1;
    QTest::newRow("ds1 active as number 1")
        << R"({"servertype":"ds1","id":"D3","active":1)" + t << 0 << "D3"
        << ""
        << "" << 0;
    QTest::newRow("ds1 no state, no name")
        << R"({"servertype":"ds1","id":"D4","ipaddress":"x")" + t << 0 << "D4"
        << ""
        << "x" << 2;
    QTest::newRow("ds1 null state")
        << R"({"servertype":"ds1","id":"D5","active":null)" + t << 0 << "D5"
        << ""
        << "" << 1;
    QTest::newRow("vs1 two addresses")
        << R"({"servertype":"vs1","id":"V1","status":"online","hostname":"web","ips":["198.51.100.1","198.51.100.2"])" +
               t
        << 1 << "V1"
        << "web"
        << "198.51.100.1,198.51.100.2," << 0;
    QTest::newRow("vs1 no address")
        << R"({"servertype":"vs1","id":"V2","status":"Online","ips":[])" + t << 1 << "V2"
        << ""
        << "" << 1;
    QTest::newRow("vs1 without ips")
        << R"({"servertype":"vs1","id":"V3","status":"offline")" + t << 1 << "V3"
        << ""
        << "" << 1;
    QTest::newRow("vs1 ips not an array")
        << R"({"servertype":"vs1","id":"V4","ips":"1.2.3.4")" + t << 1 << "V4"
        << ""
        << "" << 2;
    QTest::newRow("vs2 ok")
        << R"({"servertype":"vs2","id":"G1","server_state":"ok","label":"lab","main_ip":"203.0.113.9")" +
               t
        << 2 << "G1"
        << "lab"
        << "203.0.113.9" << 0;
    QTest::newRow("vs2 state as object")
        << R"({"servertype":"vs2","id":"G2","server_state":{"a":1})" + t << 2 << "G2"
        << ""
        << "" << 2;
    QTest::newRow("vs3 online")
        << R"({"servertype":"vs3","id":12,"vmstat":"online","hostname":"vps","ipaddress":"203.0.113.3")" +
               t
        << 3 << "12"
        << "vps"
        << "203.0.113.3" << 0;
    QTest::newRow("id keeps leading zeros")
        << R"({"servertype":"vs3","id":"007","vmstat":"offline")" + t << 3 << "007"
        << ""
        << "" << 1;
    QTest::newRow("unknown kind")
        << R"({"servertype":"vs9","id":"X","vmstat":"online","hostname":"h")" + t << -1 << ""
        << ""
        << "" << -1;
    QTest::newRow("type in other case")
        << R"({"servertype":"DS1","id":"X","active":"1")" + t << -1 << ""
        << ""
        << "" << -1;
    QTest::newRow("not an object") << "[1,2]" << -1 << ""
                                   << ""
                                   << "" << -1;
}

void TestServerList::rowOfEachRecord() {
    QFETCH(QString, record);
    QFETCH(int, group);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, ip);
    QFETCH(int, image);
    ServerListView list;
    TServerCache cache;
    cache.append("key", record);
    RebuildServerList(&list, cache);
    const auto rows = ServerRows(&list);
    QCOMPARE(rows.size(), 1);
    const Row row = Read(rows[0]);
    QCOMPARE(row.group, group);
    QCOMPARE(row.id, id);
    QCOMPARE(row.name, name);
    QCOMPARE(row.ip, ip);
    QCOMPARE(row.image, image);
    QCOMPARE(row.reftime, group >= 0 ? QString("04-27 09:05:03") : QString());
    QVERIFY(!HasIcon(rows[0], 0));
    QCOMPARE(HasIcon(rows[0], 4), group >= 0);
    if (group >= 0) QCOMPARE(rows[0].parent(), list.model()->index(group, 0));
}

void TestServerList::cacheOrderWithinGroupsAndDuplicates() {
    ServerListView list;
    TServerCache cache;
    cache.append("vs3c", R"({"servertype":"vs3","id":"c"})");
    cache.append("ds1a", R"({"servertype":"ds1","id":"a"})");
    cache.append("vs3b", R"({"servertype":"vs3","id":"b"})");
    cache.append("ds1a", R"({"servertype":"ds1","id":"a","name":"second"})");
    RebuildServerList(&list, cache);
    QStringList order;
    for (const QModelIndex& row : ServerRows(&list)) order << CellText(row, 0) + CellText(row, 1);
    QCOMPARE(order, (QStringList{"a", "asecond", "c", "b"}));
    // Groups without servers show no header.
    QVERIFY(!list.isRowHidden(0, {}));
    QVERIFY(list.isRowHidden(1, {}));
    QVERIFY(list.isRowHidden(2, {}));
    QVERIFY(!list.isRowHidden(3, {}));
    const QModelIndex ds1 = list.model()->index(0, 0);
    QCOMPARE(ds1.data().toString(), QString("独立服务器"));
    QCOMPARE(list.model()->index(3, 0).data().toString(), QString("VPS"));
    QVERIFY(list.isExpanded(ds1));
    // Headers are not servers: they cannot be selected.
    QVERIFY(!(ds1.flags() & Qt::ItemIsSelectable));
}

void TestServerList::rebuildLeavesNoSelectionAndAnEnabledList() {
    testsupport::TempSettings settings("u", "p");
    TMain window;
    ServerCache.append("ds1a", R"({"servertype":"ds1","id":"a"})");
    RebuildServerList();
    auto rows = ServerRows(window.ServerList);
    QCOMPARE(rows.size(), 1);
    window.ServerList->setCurrentIndex(rows[0]);
    QVERIFY(SelectedServerOf(window.ServerList).valid);
    RebuildServerList();
    QVERIFY(!window.ServerList->selectionModel()->hasSelection());
    QVERIFY(window.ServerList->isEnabled());
    ServerCache.clear();
    RebuildServerList();
    QVERIFY(ServerRows(window.ServerList).isEmpty());
    QVERIFY(window.ServerList->isEnabled());
}

void TestServerList::listChangesOnlyAtRebuild() {
    ServerListView list;
    TServerCache cache;
    for (int i = 0; i < 1500; ++i)
        cache.append(QString("vs3%1").arg(i),
                     QString(R"({"servertype":"vs3","id":"%1","hostname":"h%1"})").arg(i));
    RebuildServerList(&list, cache);
    QSignalSpy resets(list.model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(list.model(), &QAbstractItemModel::dataChanged);

    // A replaced line shows at the next rebuild, in place: its row alone changes.
    cache.replaceValue(1200, R"({"servertype":"vs3","id":"1200","hostname":"new"})");
    QCOMPARE(CellText(ServerRows(&list)[1200], 1), QString("h1200"));
    RebuildServerList(&list, cache);
    QCOMPARE(resets.size(), 0);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes[0][0].value<QModelIndex>().row(), 1200);
    const auto rows = ServerRows(&list);
    QCOMPARE(CellText(rows[1200], 1), QString("new"));
    QCOMPARE(CellText(rows[1199], 1), QString("h1199"));
    QCOMPARE(CellText(rows[1201], 1), QString("h1201"));

    // Any other change builds the list anew; a cleared cache leaves the list as
    // it was until then.
    cache.clear();
    QCOMPARE(ServerRows(&list).size(), 1500);
    cache.append("ds1a", R"({"servertype":"ds1","id":"a"})");
    RebuildServerList(&list, cache);
    QCOMPARE(resets.size(), 1);
    QCOMPARE(ServerRows(&list).size(), 1);
}

void TestServerList::proxyBetweenModelAndView() {
    ServerListView list;
    TServerCache cache;
    cache.append("ds1a", R"({"servertype":"ds1","id":"a","name":"keep","ipaddress":"192.0.2.1"})");
    cache.append("vs3b", R"({"servertype":"vs3","id":"b","hostname":"drop"})");
    cache.append("vs3c", R"({"servertype":"vs3","id":"c","hostname":"keep too"})");
    RebuildServerList(&list, cache);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(list.serverModel());
    proxy.setRecursiveFilteringEnabled(true);
    proxy.setFilterKeyColumn(1);
    proxy.setFilterFixedString("keep");
    list.setModel(&proxy);

    QStringList shown;
    for (const QModelIndex& row : ServerRows(&list)) shown << CellText(row, 0);
    QCOMPARE(shown, QStringList({"a", "c"}));
    list.setCurrentIndex(ServerRows(&list)[1]);
    const SelectedServer selected = SelectedServerOf(&list);
    QVERIFY(selected.valid);
    QCOMPARE(selected.group, 3);
    QCOMPARE(selected.id, QString("c"));
    QCOMPARE(ServerRowAt(ServerRows(&list)[0])->key(), QByteArrayView("ds1a"));

    // A header the proxy keeps for a group it empties is not shown.
    proxy.setFilterKeyColumn(0);
    proxy.setFilterFixedString("VPS");  // the header's own caption, no server's
    QCOMPARE(proxy.rowCount(), 1);
    QCOMPARE(proxy.rowCount(proxy.index(0, 0)), 0);
    QVERIFY(list.isRowHidden(0, {}));
    proxy.setFilterFixedString("");
    QCOMPARE(ServerRows(&list).size(), 3);
    QVERIFY(!list.isRowHidden(0, {}));
    QVERIFY(list.isRowHidden(1, {}));  // no "vs1" servers at all
    QVERIFY(list.isExpanded(proxy.index(3, 0)));
}

void TestServerList::modelKeepsItsContract() {
    // Qt's own checker follows the model through everything a list goes through:
    // rebuilds, rows replaced in place, a row that changes group, clearing.
    ServerListView list;
    QAbstractItemModelTester modelTester(list.serverModel(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(list.serverModel());
    proxy.setRecursiveFilteringEnabled(true);
    QAbstractItemModelTester proxyTester(&proxy,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    TServerCache cache;
    const char* kinds[] = {"ds1", "vs1", "vs2", "vs3", "xx"};
    for (int i = 0; i < 40; ++i) {
        const char* kind = kinds[i % 5];
        cache.append(QString("%1%2").arg(kind).arg(i),
                     QString(R"({"servertype":"%1","id":"%2","name":"n%2","hostname":"n%2"})")
                         .arg(kind)
                         .arg(i));
    }
    RebuildServerList(&list, cache);
    QCOMPARE(ServerRows(&list).size(), 40);
    cache.replaceValue(3, R"({"servertype":"vs3","id":"3","hostname":"again"})");
    RebuildServerList(&list, cache);
    cache.replaceValue(7, R"({"servertype":"ds1","id":"7","name":"moved"})");  // vs2 to ds1
    RebuildServerList(&list, cache);
    proxy.setFilterFixedString("n1");
    proxy.sort(1, Qt::DescendingOrder);
    proxy.setFilterFixedString("");
    proxy.sort(0, Qt::AscendingOrder);
    cache.clear();
    RebuildServerList(&list, cache);
    QCOMPARE(list.serverModel()->rowCount(), kGroupCount);
    ClearServerRows(&list);
}

void TestServerList::idBeginningWithFeffKeepsIt() {
    // U+FEFF at the start of an id is part of it, not a byte order mark: the row,
    // the selection and the lookups of refresh-one and the details all keep it.
    ServerListView list;
    TServerCache cache;
    const QString id = QChar(0xFEFF) + QStringLiteral("a");
    cache.append("vs3" + id, QString(R"({"servertype":"vs3","id":"%1","hostname":"bom"})").arg(id));
    cache.append("vs3a", R"({"servertype":"vs3","id":"a","hostname":"plain"})");
    RebuildServerList(&list, cache);
    const auto rows = ServerRows(&list);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(CellText(rows[0], 0), id);
    list.setCurrentIndex(rows[0]);
    QCOMPARE(SelectedServerOf(&list).id, id);
    QCOMPARE(cache.lineOfId(id), 0);
    QCOMPARE(cache.lineOfId("a"), 1);
    QVERIFY(cache.valueByKey(CacheKey("vs3", id)).contains("bom"));
    QVERIFY(cache.valueByKey("vs3a").contains("plain"));
    QCOMPARE(cache.key(0), "vs3" + id);
}

QTEST_MAIN(TestServerList)
#include "tst_serverlist.moc"
