// The two refresh commands end to end against the loopback provider: what the
// cache and list hold afterwards and the exact order of notices and boxes.

#include <QRegularExpression>
#include <QScopeGuard>
#include <QtTest>

#include "FakeProvider.h"
#include "UiRecorder.h"
#include "api/Credentials.h"
#include "api/JsonParse.h"
#include "api/TlsSettings.h"
#include "app/iMain.h"
#include "inventory/RefreshWorkers.h"
#include "inventory/ServerAnswer.h"
#include "inventory/ServerCache.h"
#include "inventory/ServerListView.h"

using fake::Fault;
using testsupport::UiRecorder;

namespace {

// The completion notice ends every refresh-all log, failures included.
const QString kDone = QStringLiteral("notice:全部服务器信息刷新完成");

using testsupport::CellInt;
using testsupport::CellText;

// Scans the shown rows for the first whose column 0 equals id and returns an invalid index when
// none does.
QModelIndex RowWithId(const QString& id) {
    for (const QModelIndex& row : ServerRows(Main->ServerList))
        if (CellText(row, 0) == id) return row;
    return {};
}

// Dereferences ParseJson without a check, so it is only given literal texts that parse.
Json Records(const char* text) { return *ParseJson(QByteArray(text)); }

}  // namespace

// Runs the refresh-all and refresh-one commands through one window kept for the whole run. init()
// restores the demo account, the provider's servers and an empty cache and list.
class TestRefresh : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void refreshAllFillsCacheAndList();
    void refreshAllNeedsCredentials();
    void refreshAllFailures_data();
    void refreshAllFailures();
    void refreshAllSkipsMalformedRecords();
    void refreshAllSurvivesOddValueTypes();
    void listIsEmptyWhileRefreshing();
    void overlappingRefreshAllsLeaveEachServerOnce_data();
    void overlappingRefreshAllsLeaveEachServerOnce();
    void numbersKeptAsWritten();
    void refreshOneReplacesOnlyItsLine();
    void refreshOneOutcomes_data();
    void refreshOneOutcomes();
    void refreshOneSharedIdTakesFirstLine();
    void refreshOneMovesRowWhenKindChanges();
    void refreshOneUnknownIdSendsNothing();
    void refreshOneDroppedWhenLineIsGone();
    void reftime();

private:
    void refreshAll();

    fake::FakeProvider m_provider;
    // Owned by the test and deleted in cleanupTestCase, recorder first and settings last.
    testsupport::TempSettings* m_settings = nullptr;
    TMain* m_window = nullptr;
    UiRecorder* m_recorder = nullptr;
};

void TestRefresh::initTestCase() {
    QVERIFY(m_provider.start());
    testsupport::UseProvider(m_provider);
    m_settings = new testsupport::TempSettings("demo", "demo");
    m_window = new TMain;
    m_recorder = new UiRecorder(m_window);
}

// Waiting for the workers first means no refresh is still running when the window is deleted.
void TestRefresh::cleanupTestCase() {
    QVERIFY(testsupport::WaitForNoWorkers());
    delete m_recorder;
    delete m_window;
    delete m_settings;
}

// The credentials and timeout are reset because tests change them. The cache is cleared and the
// list rebuilt so that each test starts empty, and the recorder is cleared last so nothing from
// the reset is logged.
void TestRefresh::init() {
    QVERIFY(testsupport::WaitForNoWorkers());
    m_provider.clearScripts();
    m_provider.loadDemoServers();
    m_provider.clearRequests();
    ApiUser.set("demo");
    ApiPassword.set("demo");
    ApiTransferTimeoutMs = 30000;
    ServerCache.clear();
    RebuildServerList();
    m_recorder->clear();
}

// Waits for the completion notice and then for every worker, so the caller sees a settled cache
// and list.
void TestRefresh::refreshAll() {
    m_window->Act_RefAllServerInfo->trigger();
    QVERIFY(m_recorder->waitForEntry(kDone));
    QVERIFY(testsupport::WaitForNoWorkers());
}

void TestRefresh::refreshAllFillsCacheAndList() {
    const Json servers = m_provider.servers();
    // Entry N1 reaches the same command through its action.
    m_window->N1->trigger();
    QVERIFY(m_recorder->waitForEntry(kDone));
    QVERIFY(testsupport::WaitForNoWorkers());
    // On success the log holds only the completion notice, with no other notice or box.
    QCOMPARE(m_recorder->log(), QStringList{kDone});
    QCOMPARE(ServerCache.count(), int(servers.size()));
    QCOMPARE(ServerRows(m_window->ServerList).size(), int(servers.size()));
    // Every cache value must end with a reftime of the form MM-dd hh:mm:ss as its last member.
    const QRegularExpression stamp(R"(,"reftime":"\d\d-\d\d \d\d:\d\d:\d\d"\}$)");
    for (int i = 0; i < ServerCache.count(); ++i) {
        const Json& record = servers[size_t(i)];
        // The cache key is the plain servertype followed by the plain id, for example "ds1" and
        // "1" give "ds11".
        QCOMPARE(ServerCache.key(i),
                 PlainValueOf(record, "servertype") + PlainValueOf(record, "id"));
        QVERIFY2(stamp.match(ServerCache.value(i)).hasMatch(), qPrintable(ServerCache.value(i)));
        // Removing the stamp and comparing the JSON text checks both member order and values
        // against the provider's record.
        Json back = ParseJsonObject(ServerCache.value(i));
        back.erase("reftime");
        QCOMPARE(JsonText(back), JsonText(record));  // member order and values kept
    }
    // The demo account shows all four groups and all three status images.
    QSet<int> groups, images;
    for (const QModelIndex& row : ServerRows(m_window->ServerList)) {
        groups << CellInt(row, 0, RowGroupRole);
        images << CellInt(row, 4, StatusImageRole);
    }
    QCOMPARE(groups, (QSet<int>{0, 1, 2, 3}));
    QCOMPARE(images, (QSet<int>{0, 1, 2}));
}

// With an empty password the box appears at once, no worker starts, the request count stays at the
// one from the first refresh, and the cache is untouched.
void TestRefresh::refreshAllNeedsCredentials() {
    refreshAll();
    const QStringList before = ServerCache.lines();
    m_recorder->clear();
    ApiPassword.set("");
    m_window->Act_RefAllServerInfo->trigger();
    QCOMPARE(m_recorder->log(), QStringList{"box:请设置账号信息"});
    QCOMPARE(RunningWorkers(), 0);
    QCOMPARE(m_provider.requestCount(), 1);
    QCOMPARE(ServerCache.lines(), before);
}

void TestRefresh::refreshAllFailures_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("log");
    // apiError covers answers that arrive but are not accepted. unreachable adds the connection
    // notice first. Both end with the completion notice.
    const QStringList apiError{"box:api反馈错误", kDone};
    const QStringList unreachable{"notice:连接 API 出错", "box:api反馈错误", kDone};
    // Refresh-all accepts only a numeric 1 written as 1 with an array msg, so "1", true and 1.0
    // are rejected like 0.
    QTest::newRow("success 0") << int(Fault::None) << QByteArray(R"({"success":0,"msg":[]})")
                               << apiError;
    QTest::newRow("success as text")
        << int(Fault::None) << QByteArray(R"({"success":"1","msg":[]})") << apiError;
    QTest::newRow("success true") << int(Fault::None) << QByteArray(R"({"success":true,"msg":[]})")
                                  << apiError;
    QTest::newRow("success 1.0") << int(Fault::None) << QByteArray(R"({"success":1.0,"msg":[]})")
                                 << apiError;
    QTest::newRow("msg not an array")
        << int(Fault::None) << QByteArray(R"({"success":1,"msg":{"a":1}})") << apiError;
    QTest::newRow("msg missing") << int(Fault::None) << QByteArray(R"({"success":1})") << apiError;
    QTest::newRow("provider drops") << int(Fault::Refuse) << QByteArray() << unreachable;
    QTest::newRow("provider error") << int(Fault::HttpError) << QByteArray() << unreachable;
    // An empty array is a success with no servers, so only the completion notice is logged.
    QTest::newRow("empty array") << int(Fault::None) << QByteArray(R"({"success":1,"msg":[]})")
                                 << QStringList{kDone};
}

void TestRefresh::refreshAllFailures() {
    QFETCH(int, fault);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, log);
    // The cache is filled first to show that a failed refresh empties it instead of leaving the
    // old lines.
    refreshAll();  // something in the cache to lose
    QVERIFY(ServerCache.count() > 0);
    m_recorder->clear();
    if (fault != int(Fault::None))
        m_provider.setFault(Fault(fault));
    else
        m_provider.setBodyFor("getallsvrinfo", body);
    refreshAll();
    QCOMPARE(m_recorder->log(), log);
    // Whatever the failure, the cache and list end empty, the list stays enabled and the status
    // bar shows the completion text.
    QCOMPARE(ServerCache.count(), 0);
    QVERIFY(ServerRows(m_window->ServerList).isEmpty());
    QVERIFY(m_window->ServerList->isEnabled());
    QCOMPARE(m_window->statusText(), QString("全部服务器信息刷新完成"));
}

void TestRefresh::refreshAllSkipsMalformedRecords() {
    // Of the seven entries only the first and the last are kept: the number, the string, null, the
    // record without servertype and the record without id are skipped.
    m_provider.setEnvelopeFor(
        "getallsvrinfo",
        Records("{\"success\":1,\"msg\":[{\"servertype\":\"ds1\",\"id\":\"A\",\"active\":\"1\"},"
                "5,\"text\",null,{\"id\":\"no-type\"},{\"servertype\":\"vs3\"},"
                "{\"servertype\":\"vs3\",\"id\":9,\"reftime\":\"old\",\"vmstat\":\"online\"}]}"));
    refreshAll();
    QCOMPARE(m_recorder->log(), QStringList{kDone});
    QCOMPARE(ServerCache.count(), 2);
    // The numeric id 9 has plain value "9", so the key is "vs39".
    QCOMPARE(ServerCache.key(1), QString("vs39"));
    // A "reftime" from the provider is replaced by ours, as the last member.
    QVERIFY(!ServerCache.value(1).contains("\"old\""));
    QVERIFY(ServerCache.value(1).contains("\"vmstat\":\"online\",\"reftime\":\""));
}

void TestRefresh::refreshAllSurvivesOddValueTypes() {
    // Keys of the wrong JSON type: stored as they came, shown as far as they can be.
    m_provider.setEnvelopeFor(
        "getallsvrinfo",
        Records("{\"success\":1,\"msg\":["
                "{\"servertype\":{\"a\":1},\"id\":[1]},"
                "{\"servertype\":\"ds1\",\"id\":null,\"active\":[],\"name\":7},"
                "{\"servertype\":\"vs1\",\"id\":true,\"ips\":[null,1.5,{\"x\":1}],\"status\":0},"
                "{\"servertype\":\"vs3\",\"id\":1.0,\"hostname\":\"\\u0000nul\"}]}"));
    refreshAll();
    QCOMPARE(m_recorder->log(), QStringList{kDone});
    QCOMPARE(ServerCache.count(), 4);
    // An object servertype and an array id both have empty plain values, so the key is the empty
    // string.
    QCOMPARE(ServerCache.key(0), QString(""));
    // null, true and 1.0 have plain values "null", "true" and "1", which form these keys.
    QCOMPARE(ServerCache.key(1), QString("ds1null"));
    QCOMPARE(ServerCache.key(2), QString("vs1true"));
    QCOMPARE(ServerCache.key(3), QString("vs31"));
    const auto rows = ServerRows(m_window->ServerList);
    QCOMPARE(rows.size(), 4);
    QVERIFY(RowWithId("").isValid());
    const QModelIndex vs1 = RowWithId("true");
    QVERIFY(vs1.isValid());
    // Each ips element is followed by a comma and the object contributes nothing, giving
    // "null,1.5,,".
    QCOMPARE(CellText(vs1, 2), QString("null,1.5,,"));
    // This vs1 record, with "status" 0, gets status image 1.
    QCOMPARE(CellInt(vs1, 4, StatusImageRole), 1);
    // The row is found by its literal id text "1.0", and its hostname keeps the NUL as a 4-byte
    // string.
    QCOMPARE(CellText(RowWithId("1.0"), 1), QString::fromUtf8("\0nul", 4));
}

void TestRefresh::listIsEmptyWhileRefreshing() {
    refreshAll();
    QVERIFY(!ServerRows(m_window->ServerList).isEmpty());
    m_recorder->clear();
    m_provider.setDelayMs(400);
    m_window->Act_RefAllServerInfo->trigger();
    // Requests were not cleared, so the earlier refresh's request counts: two means the slow one
    // has reached the provider, by which time the list and cache are empty.
    QVERIFY(m_provider.waitForRequests(2, 5000) >= 2);
    QVERIFY(ServerRows(m_window->ServerList).isEmpty());
    QCOMPARE(ServerCache.count(), 0);
    QVERIFY(m_recorder->waitForEntry(kDone));
    QVERIFY(!ServerRows(m_window->ServerList).isEmpty());
}

void TestRefresh::overlappingRefreshAllsLeaveEachServerOnce_data() {
    QTest::addColumn<int>("refreshes");
    QTest::newRow("two") << 2;
    QTest::newRow("three") << 3;
}

void TestRefresh::overlappingRefreshAllsLeaveEachServerOnce() {
    QFETCH(int, refreshes);
    // Each refresh is answered from another account state, slowly, so that they overlap.
    m_provider.setDelayMs(600);
    QList<Json> answers;
    for (int r = 0; r < refreshes; ++r) {
        Json answer = m_provider.servers();
        for (Json& record : answer) {
            // ds1 records carry their name under "name", the others under "hostname". Either is
            // set to "round r".
            const char* nameKey = record["servertype"] == "ds1" ? "name" : "hostname";
            record[nameKey] = "round " + std::to_string(r);
        }
        m_provider.setServers(answer);
        answers << answer;
        m_window->Act_RefAllServerInfo->trigger();
        // Waiting for request r+1 ensures each refresh has reached the provider before the servers
        // change for the next round.
        QVERIFY(m_provider.waitForRequests(r + 1, 5000) >= r + 1);
    }
    QVERIFY(
        m_recorder->waitUntil([&] { return m_recorder->log().count(kDone) == refreshes; }, 15000));
    QVERIFY(testsupport::WaitForNoWorkers());

    // One whole answer (whichever came in last), each server once, in its order.
    Json cached = Json::array();
    for (int i = 0; i < ServerCache.count(); ++i) {
        Json back = ParseJsonObject(ServerCache.value(i));
        back.erase("reftime");
        cached.push_back(back);
    }
    // The cache must equal one complete answer, neither a mix of rounds nor any server twice.
    QVERIFY2(answers.contains(cached), qPrintable(JsonText(cached).left(300)));
    QCOMPARE(ServerRows(m_window->ServerList).size(), int(answers.first().size()));
}

void TestRefresh::numbersKeptAsWritten() {
    // The cache keeps what the provider wrote, not what a double prints as.
    const QByteArray record =
        R"({"servertype":"vs1","id":"N","ram":9.50,"cpu":2,"bandwidth":{"total":1.0,)"
        R"("used":1e5,"free":-0.0,"usage":1E+2},"big":123456789012345678901234567890})";
    // A raw body lets 9.50, -0.0, 1E+2 and a 30-digit number reach the application as written. The
    // expected value is the record without its closing brace, followed by the stamp.
    m_provider.setBodyFor("getallsvrinfo", R"({"success":1,"msg":[)" + record + "]}");
    refreshAll();
    QCOMPARE(ServerCache.count(), 1);
    const QString value = ServerCache.value(0);
    const QString expected = QString::fromUtf8(record.chopped(1)) + ",\"reftime\":\"";
    QVERIFY2(value.startsWith(expected), qPrintable(value));
}

void TestRefresh::refreshOneReplacesOnlyItsLine() {
    const QDateTime first(QDate(2026, 3, 4), QTime(5, 6, 7));
    // Stamps are pinned to a fixed time, and the scope guard restores the wall clock (empty
    // QDateTime) even when a check returns early.
    ReftimeClock::FixAllAt(first);
    const auto wallClockAgain = qScopeGuard([] { ReftimeClock::FixAllAt({}); });
    refreshAll();
    const QStringList before = ServerCache.lines();
    const int target = 1;
    const QString id = PlainValueOf(ParseJsonObject(ServerCache.value(target)), "id");
    // A later second, so a re-stamped line differs from the one before it.
    ReftimeClock::FixAllAt(first.addSecs(1));
    m_recorder->clear();
    m_provider.clearRequests();
    m_window->ServerList->setCurrentIndex(RowWithId(id));
    m_window->Act_RefOneSvr->trigger();
    QVERIFY(m_recorder->waitForEntry("notice:操作--[刷新]成功"));
    QVERIFY(testsupport::WaitForNoWorkers());
    QCOMPARE(m_recorder->log(), QStringList{"notice:操作--[刷新]成功"});
    QCOMPARE(m_provider.requests().size(), 1);
    // The single request asks for the status of the percent-encoded id.
    QVERIFY(m_provider.requests()[0].rawQuery.contains(
        "&act=status&svrid=" + QUrl::toPercentEncoding(id) + "&seccode="));
    for (int i = 0; i < before.size(); ++i) {
        if (i == target) {
            // The target keeps its key and differs only by its later stamp, while every other line
            // is byte-equal to before.
            QCOMPARE(ServerCache.key(i), before[i].section('=', 0, 0));
            QVERIFY(ServerCache.lines()[i] != before[i]);  // fresh stamp
        } else {
            QCOMPARE(ServerCache.lines()[i], before[i]);
        }
    }
    // The list was rebuilt: nothing is selected any more.
    QVERIFY(!m_window->ServerList->selectionModel()->hasSelection());
    QCOMPARE(ServerRows(m_window->ServerList).size(), before.size());
}

void TestRefresh::refreshOneOutcomes_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("replaced");
    // Refresh-one, unlike refresh-all, accepts "1" and 1.0 as success. 0, true and a non-object
    // msg give the failure notice and keep the old line.
    const QByteArray record = R"({"servertype":"ds1","id":"A","active":"0","name":"new"})";
    QTest::newRow("number 1") << R"({"success":1,"msg":)" + record + "}"
                              << "操作--[刷新]成功" << true;
    QTest::newRow("text 1") << R"({"success":"1","msg":)" + record + "}"
                            << "操作--[刷新]成功" << true;
    QTest::newRow("number 1.0") << R"({"success":1.0,"msg":)" + record + "}"
                                << "操作--[刷新]成功" << true;
    QTest::newRow("0") << R"({"success":0,"msg":)" + record + "}"
                       << "操作--[刷新]失败" << false;
    QTest::newRow("true") << R"({"success":true,"msg":)" + record + "}"
                          << "操作--[刷新]失败" << false;
    QTest::newRow("msg not an object")
        << QByteArray(R"({"success":1,"msg":"gone"})") << "操作--[刷新]失败" << false;
}

void TestRefresh::refreshOneOutcomes() {
    QFETCH(QByteArray, body);
    QFETCH(QString, notice);
    QFETCH(bool, replaced);
    // A single line ds1A named "old". StartRefreshOne is called directly instead of through the
    // action.
    ServerCache.append("ds1A", R"({"servertype":"ds1","id":"A","active":"1","name":"old"})");
    m_provider.setBodyFor("status", body);
    StartRefreshOne("A");
    QVERIFY(testsupport::WaitForNoWorkers());
    QCOMPARE(m_recorder->log(), QStringList{"notice:" + notice});
    QCOMPARE(ServerCache.count(), 1);
    QCOMPARE(ServerCache.key(0), QString("ds1A"));
    QCOMPARE(PlainValueOf(ParseJsonObject(ServerCache.value(0)), "name"),
             replaced ? QString("new") : QString("old"));
    QCOMPARE(CellText(RowWithId("A"), 1), replaced ? QString("new") : QString("old"));
}

// Two lines share id 77. Only the first (vs277) is refreshed with one request, and the second
// stays byte for byte.
void TestRefresh::refreshOneSharedIdTakesFirstLine() {
    ServerCache.append("vs277", R"({"servertype":"vs2","id":"77","label":"cloud"})");
    ServerCache.append("ds177", R"({"servertype":"ds1","id":"77","name":"metal"})");
    m_provider.setEnvelopeFor(
        "status", Records(R"({"success":1,"msg":{"servertype":"vs2","id":"77","label":"fresh"}})"));
    StartRefreshOne("77");
    QVERIFY(testsupport::WaitForNoWorkers());
    QCOMPARE(m_provider.requestCount(), 1);
    QCOMPARE(PlainValueOf(ParseJsonObject(ServerCache.value(0)), "label"), QString("fresh"));
    QCOMPARE(ServerCache.value(1), QString(R"({"servertype":"ds1","id":"77","name":"metal"})"));
}

// The answer changes servertype from ds1 to vs3, yet the line keeps its key ds1A.
void TestRefresh::refreshOneMovesRowWhenKindChanges() {
    ServerCache.append("ds1A", R"({"servertype":"ds1","id":"A","active":"1","name":"metal"})");
    ServerCache.append("vs3B", R"({"servertype":"vs3","id":"B","hostname":"other"})");
    RebuildServerList();
    m_provider.setEnvelopeFor(
        "status", Records(R"({"success":1,"msg":{"servertype":"vs3","id":"A","hostname":"v"}})"));
    StartRefreshOne("A");
    QVERIFY(testsupport::WaitForNoWorkers());
    QCOMPARE(ServerCache.key(0), QString("ds1A"));  // the line keeps its key
    // The row now shows in the group of its new kind, in cache order.
    QStringList rows;
    for (const QModelIndex& row : ServerRows(m_window->ServerList))
        rows << QString::number(CellInt(row, 0, RowGroupRole)) + ":" + CellText(row, 0) + ":" +
                    CellText(row, 1);
    QCOMPARE(rows, QStringList({"3:A:v", "3:B:other"}));
    // Top-level row 0 is hidden after the move.
    QVERIFY(m_window->ServerList->isRowHidden(0, {}));
}

// An id not in the cache sends no request and logs nothing, yet the list is still rebuilt.
void TestRefresh::refreshOneUnknownIdSendsNothing() {
    ServerCache.append("ds1A", R"({"servertype":"ds1","id":"A"})");
    StartRefreshOne("B");
    QVERIFY(testsupport::WaitForNoWorkers());
    QCOMPARE(m_provider.requestCount(), 0);
    QVERIFY(m_recorder->log().isEmpty());
    QCOMPARE(ServerRows(m_window->ServerList).size(), 1);  // rebuilt all the same
}

// The cache is replaced while the delayed answer for A is pending. The answer is then dropped:
// only vs3Z remains and no notice is logged.
void TestRefresh::refreshOneDroppedWhenLineIsGone() {
    ServerCache.append("ds1A", R"({"servertype":"ds1","id":"A","name":"old"})");
    m_provider.setDelayMs(300);
    m_provider.setEnvelopeFor(
        "status", Records(R"({"success":1,"msg":{"servertype":"ds1","id":"A","name":"new"}})"));
    StartRefreshOne("A");
    QVERIFY(m_provider.waitForRequests(1, 5000) >= 1);
    // Meanwhile a refresh-all put other servers in the cache.
    ServerCache.clear();
    ServerCache.append("vs3Z", R"({"servertype":"vs3","id":"Z"})");
    QVERIFY(testsupport::WaitForNoWorkers());
    QCOMPARE(ServerCache.lines(), QStringList{R"(vs3Z={"servertype":"vs3","id":"Z"})"});
    QVERIFY(m_recorder->log().isEmpty());
    QCOMPARE(ServerRows(m_window->ServerList).size(), 1);
}

// FormatReftime pads every field to two digits as MM-dd hh:mm:ss.
void TestRefresh::reftime() {
    QCOMPARE(FormatReftime(QDateTime(QDate(2026, 4, 27), QTime(9, 5, 3))),
             QString("04-27 09:05:03"));
    QCOMPARE(FormatReftime(QDateTime(QDate(2026, 12, 1), QTime(23, 59, 0))),
             QString("12-01 23:59:00"));
    // A record's own "reftime" gives way to ours, as its last member.
    ReftimeClock clock(QDateTime(QDate(2026, 4, 27), QTime(9, 5, 3)));
    const ServerRecordAnswer answer =
        ReadServerRecordAnswer(R"({"success":1,"msg":{"reftime":"x","id":"1"}})", clock);
    QVERIFY(answer.succeeded);
    // The provider's reftime "x" is removed and the new stamp is appended last, so "id" comes
    // first.
    QCOMPARE(answer.record, QByteArray(R"({"id":"1","reftime":"04-27 09:05:03"})"));
}

QTEST_MAIN(TestRefresh)
#include "tst_refresh.moc"
