// Commands sent to one server: the power entries, the root password entry and
// the operation worker behind them, against the fake provider.

#include <memory>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtTest>

#include "FakeProvider.h"
#include "UiRecorder.h"
#include "api/TlsSettings.h"
#include "app/iMain.h"
#include "base/Workers.h"
#include "inventory/ServerCache.h"
#include "inventory/ServerListView.h"
#include "operations/ThreadServerOperation.h"
#include "operations/iOSInstall.h"

using testsupport::UiRecorder;
using testsupport::WaitForNoWorkers;
using Json = nlohmann::ordered_json;

// Lets Json values travel in QTest data columns and come back out through QFETCH in outcomes and
// passwordBoxValue.
Q_DECLARE_METATYPE(Json)

namespace {

// Log entries as UiRecorder writes them: a kind, a colon, then the text. Input boxes add their
// title, text and value, separated by "|".
const QString kResetQuestion = QStringLiteral(
    "question:重置root密码需要重启服务器，\n这有可能导致未保存的数据丢失。\n\n"
    "您是否要立刻重置密码？");
// The initial password prompt without its value; tests append the expected password.
const QString kInitialPrompt = QStringLiteral(
    "input:提醒|重装系统后需刷新状态才能取得最新密码。\n且只能获取安装时的初始密码。\n请复制：|");
// What is shown when no usable initial password is cached for the server.
const QString kNoInitialPassword =
    QStringLiteral("box:没有该服务器的初始密码记录，请先刷新该服务器。");

QString Succeeded(const QString& name) { return "notice:操作--[" + name + "]成功"; }
// A failure yields two entries, the box and then the notice, in that order; fiftyAtOnce counts
// each of them separately.
QStringList Failed(const QString& name) {
    const QString text = "操作--[" + name + "]失败！";
    return {"box:" + text, "notice:" + text};
}
// With an empty password this gives the prefix that resetAsksFirst matches the made-up password
// against.
QString PasswordBox(const QString& password) { return "input:提醒|请复制root密码|" + password; }

// The request as sent, without its nonce; fails the test when the nonce is not last.
QString WithoutNonce(const fake::Request& request) {
    // The nonce must be "&seccode=" and 8 letters or digits at the very end. For example
    // "usr=demo&pwd=demo&act=boot&svrid=1&seccode=ab12CD34" gives
    // "usr=demo&pwd=demo&act=boot&svrid=1". Otherwise the fixed text returned equals no expected
    // query, so the comparison fails.
    static const QRegularExpression nonce(QStringLiteral("^(.*)&seccode=[A-Za-z0-9]{8}$"));
    const auto match = nonce.match(QString::fromLatin1(request.rawQuery));
    return match.hasMatch() ? match.captured(1) : QStringLiteral("no nonce at the end");
}

}  // namespace

// One window, built and filled by a refresh-all in initTestCase, is shared by every test. init
// restores the server cache, the provider's scripts, requests and servers, and the recorded log,
// so each test sees only its own requests and entries. Tests either trigger menu entries on a
// selected row or call StartOperation directly. closingWhileRequestsHang has to run last.
class TestOperations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void powerEntries_data();
    void powerEntries();
    void emptyIdIsSent();
    void requestQuery_data();
    void requestQuery();
    void outcomes_data();
    void outcomes();
    void passwordBoxValue_data();
    void passwordBoxValue();
    void unreachableProvider_data();
    void unreachableProvider();
    void resetAsksFirst_data();
    void resetAsksFirst();
    void initialPasswordFromCache();
    void initialPasswordMissing_data();
    void initialPasswordMissing();
    void fiftyAtOnce();
    // Last: closing cannot be undone within one run.
    void closingWhileRequestsHang();

private:
    // Makes the row whose text equals id the current one. It fails the test when no row has that
    // text, and an empty id selects the row whose text is empty.
    void select(const QString& id);
    // Finds a window action by object name; null when none has that name.
    QAction* entry(const char* name);
    // Looks up a field of a record in the provider's current server list, or returns empty when
    // there is no such record or key. An id stored as a number is compared through its JSON text,
    // so 58213 matches "58213".
    QString demoValue(const QString& id, const char* key) const;

    fake::FakeProvider m_provider;
    std::unique_ptr<testsupport::TempSettings> m_settings;
    std::unique_ptr<TMain> m_window;
    std::unique_ptr<UiRecorder> m_ui;
    // The cache lines as left by the first refresh; init puts them back so changes made by one
    // test do not reach the next.
    QStringList m_cacheLines;
};

void TestOperations::initTestCase() {
    QVERIFY(m_provider.start());
    testsupport::UseProvider(m_provider);
    m_settings = std::make_unique<testsupport::TempSettings>("demo", "demo");
    m_window = std::make_unique<TMain>();
    new TOSForm(m_window.get());
    m_window->show();
    m_ui = std::make_unique<UiRecorder>(m_window.get());

    // Rows exist only after a finished refresh-all. The demo account gives 12 of them, which every
    // later test selects from.
    m_window->Act_RefAllServerInfo->trigger();
    QVERIFY(m_ui->waitForEntry(QStringLiteral("notice:全部服务器信息刷新完成")));
    QVERIFY(WaitForNoWorkers());
    QCOMPARE(ServerRows(m_window->ServerList).size(), 12);
    m_cacheLines = ServerCache.lines();
}

// loadDemoServers also undoes servers changed by a test, as initialPasswordFromCache does with its
// password.
void TestOperations::init() {
    m_provider.clearScripts();
    m_provider.clearRequests();
    m_provider.loadDemoServers();
    ServerCache.clear();
    ServerCache.appendLines(m_cacheLines);
    m_ui->clear();
}

// Every worker must have ended, or a late one would write its entries into the next test's log.
void TestOperations::cleanup() { QVERIFY(WaitForNoWorkers()); }

void TestOperations::select(const QString& id) {
    for (const QModelIndex& row : ServerRows(m_window->ServerList)) {
        if (row.data().toString() != id) continue;
        m_window->ServerList->setCurrentIndex(row);
        QVERIFY(m_window->ServerList->selectionModel()->isSelected(row));
        return;
    }
    QFAIL(qPrintable("no row for " + id));
}

QAction* TestOperations::entry(const char* name) {
    return m_window->findChild<QAction*>(QLatin1String(name));
}

QString TestOperations::demoValue(const QString& id, const char* key) const {
    for (const Json& record : m_provider.servers()) {
        const Json& rid = record["id"];
        const QString text = rid.is_string() ? QString::fromStdString(rid.get<std::string>())
                                             : QString::fromStdString(rid.dump());
        if (text == id && record.contains(key))
            return QString::fromStdString(record[key].get<std::string>());
    }
    return {};
}

// Columns are the menu entry's object name, the row's id, the act the request must carry, and the
// operation name used in the notices.
void TestOperations::powerEntries_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("act");
    QTest::addColumn<QString>("name");

    QTest::newRow("boot a vps") << "Menu_boot"
                                << "58214"
                                << "boot"
                                << "启动";
    QTest::newRow("reboot a dedicated server") << "Menu_reboot"
                                               << "10234"
                                               << "reboot"
                                               << "重启/启动";
    QTest::newRow("reboot, id with leading zeros") << "Menu_reboot"
                                                   << "000731"
                                                   << "reboot"
                                                   << "重启/启动";
    QTest::newRow("halt a cloud server") << "Menu_halt"
                                         << "73512"
                                         << "halt"
                                         << "关闭";
    // The id is sent exactly as the row shows it, whether the record held it as a number or with
    // leading zeros as in "000731".
    QTest::newRow("halt, id given as a number") << "Menu_halt"
                                                << "58213"
                                                << "halt"
                                                << "关闭";
}

void TestOperations::powerEntries() {
    QFETCH(QString, entry);
    QFETCH(QString, id);
    QFETCH(QString, act);
    QFETCH(QString, name);

    select(id);
    QAction* menuEntry = this->entry(entry.toLatin1().constData());
    QVERIFY(menuEntry && menuEntry->isEnabled());
    menuEntry->trigger();
    QVERIFY(WaitForNoWorkers());

    // Sent at once, no question, no password box.
    QCOMPARE(m_ui->log(), QStringList{Succeeded(name)});
    const auto requests = m_provider.requests();
    QCOMPARE(requests.size(), 1);
    // Fixed parameter order: account, act, svrid, then the nonce stripped by WithoutNonce.
    QCOMPARE(WithoutNonce(requests[0]), "usr=demo&pwd=demo&act=" + act + "&svrid=" + id);
}

void TestOperations::emptyIdIsSent() {
    // A record whose id is empty still has a row; its command goes out as for
    // any id, and the provider's refusal is reported.
    ServerCache.appendLines({QStringLiteral(R"(vs3={"servertype":"vs3","id":"","vmstat":"online"})")});
    // The cache key is the server type followed by the id, here "vs3" and an empty id. The list is
    // rebuilt so that the new record gets a row.
    RebuildServerList();
    select(QString());
    QAction* boot = entry("Menu_boot");
    QVERIFY(boot && boot->isEnabled());
    m_provider.setEnvelopeFor("boot", Json{{"success", 0}, {"msg", "no such server"}});
    boot->trigger();
    QVERIFY(WaitForNoWorkers());
    QCOMPARE(m_ui->log(), Failed(QStringLiteral("启动")));
    const auto requests = m_provider.requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(WithoutNonce(requests[0]), QStringLiteral("usr=demo&pwd=demo&act=boot&svrid="));
}

// data is added only for reinstallos and is dropped for the other operations. Values are
// percent-encoded as UTF-8: a blank gives %20, "&" %26, "=" %3D, "#" %23, "+" %2B and "%" %25.
void TestOperations::requestQuery_data() {
    QTest::addColumn<QString>("operstr");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("query");

    const QString account = QStringLiteral("usr=demo&pwd=demo&act=");
    QTest::newRow("boot ignores data") << "boot"
                                       << "58214"
                                       << "x" << account + "boot&svrid=58214";
    QTest::newRow("halt") << "halt"
                          << "73512"
                          << "" << account + "halt&svrid=73512";
    QTest::newRow("reboot") << "reboot"
                            << "000731"
                            << "" << account + "reboot&svrid=000731";
    QTest::newRow("resetpwd ignores data") << "resetpwd"
                                           << "73512"
                                           << "x" << account + "resetpwd&svrid=73512";
    QTest::newRow("reinstall, empty data") << "reinstallos"
                                           << "10234"
                                           << "" << account + "reinstallos&svrid=10234&data=";
    QTest::newRow("reinstall, key") << "reinstallos"
                                    << "73512"
                                    << "1003" << account + "reinstallos&svrid=73512&data=1003";
    QTest::newRow("reinstall, blanks and Chinese")
        << "reinstallos"
        << "10234"
        << "CentOS 7.9 64位" << account + "reinstallos&svrid=10234&data=CentOS%207.9%2064%E4%BD%8D";
    QTest::newRow("reinstall, query characters")
        << "reinstallos"
        << "10234"
        << "a&b=c#d+e%f" << account + "reinstallos&svrid=10234&data=a%26b%3Dc%23d%2Be%25f";
    // Encoding the id keeps "&act=halt" inside svrid instead of adding a second act parameter.
    QTest::newRow("id with query characters") << "boot"
                                              << "1&act=halt"
                                              << "" << account + "boot&svrid=1%26act%3Dhalt";
}

void TestOperations::requestQuery() {
    QFETCH(QString, operstr);
    QFETCH(QString, id);
    QFETCH(QString, data);
    QFETCH(QString, query);

    // Arguments are id, operation, server type and data; the type is left empty here.
    StartOperation(id, operstr, QString(), data);
    QVERIFY(WaitForNoWorkers());
    const auto requests = m_provider.requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(WithoutNonce(requests[0]), query);
    // What the provider reads back is exactly what was sent.
    QCOMPARE(requests[0].query.queryItemValue(QStringLiteral("svrid"), QUrl::FullyDecoded), id);
    // Only a reinstall carries data, so only it is checked on the way back.
    if (operstr == QLatin1String("reinstallos"))
        QCOMPARE(requests[0].query.queryItemValue(QStringLiteral("data"), QUrl::FullyDecoded),
                 data);
}

// 5 operations × 6 forms of success × 4 server types give 120 rows. Only the integer 1 counts as
// success: "1", 1.0, true and a missing key all fail. A password box follows the success notice
// only for resetpwd and reinstallos on a "vs1" server, and it shows msg as it came, quotes and "&"
// included.
void TestOperations::outcomes_data() {
    QTest::addColumn<QString>("operstr");
    QTest::addColumn<QString>("svrtype");
    QTest::addColumn<Json>("envelope");
    QTest::addColumn<QStringList>("expected");

    const struct {
        const char* operstr;
        QString name;
        bool showsPassword;  // for a "vs1" server
    } operations[] = {{"boot", QStringLiteral("启动"), false},
                      {"halt", QStringLiteral("关闭"), false},
                      {"reboot", QStringLiteral("重启/启动"), false},
                      {"resetpwd", QStringLiteral("重置root密码"), true},
                      {"reinstallos", QStringLiteral("重装系统"), true}};
    const struct {
        const char* tag;
        Json success;  // null: no "success" at all
        bool succeeds;
    } successes[] = {{"1", 1, true},      {"0", 0, false},       {"\"1\"", "1", false},
                     {"1.0", 1.0, false}, {"true", true, false}, {"missing", nullptr, false}};

    for (const auto& op : operations) {
        for (const auto& s : successes) {
            for (const char* svrtype : {"", "vs1", "vs2", "ds1"}) {
                Json envelope = Json::object();
                // A null here leaves the key out, which is the "missing" case.
                if (!s.success.is_null()) envelope["success"] = s.success;
                envelope["msg"] = "Pw&1 \"x\"";
                QStringList expected;
                if (!s.succeeds) {
                    expected = Failed(op.name);
                } else {
                    expected << Succeeded(op.name);
                    if (op.showsPassword && QLatin1String(svrtype) == QLatin1String("vs1"))
                        expected << PasswordBox(QStringLiteral("Pw&1 \"x\""));
                }
                // Row tags read like "resetpwd success=1 type=vs1".
                QTest::addRow("%s success=%s type=%s", op.operstr, s.tag, svrtype)
                    << QString::fromLatin1(op.operstr) << QString::fromLatin1(svrtype) << envelope
                    << expected;
            }
        }
    }
}

// The id and data are fixed, so only the envelope and the server type decide the log. Exactly one
// request must go out, with no retry after a failure.
void TestOperations::outcomes() {
    QFETCH(QString, operstr);
    QFETCH(QString, svrtype);
    QFETCH(Json, envelope);
    QFETCH(QStringList, expected);

    m_provider.setEnvelopeFor(operstr, envelope);
    StartOperation(QStringLiteral("73512"), operstr, svrtype, QStringLiteral("1003"));
    QVERIFY(WaitForNoWorkers());
    QCOMPARE(m_ui->log(), expected);
    QCOMPARE(m_provider.requestCount(), 1);
}

// Scalars are shown as their JSON text, with 1.0 shown as "1" and null as "null". An object or an
// array still gets a box, but an empty one.
void TestOperations::passwordBoxValue_data() {
    QTest::addColumn<Json>("msg");
    QTest::addColumn<QString>("shown");

    QTest::newRow("string") << Json("k9#Q w\"2") << "k9#Q w\"2";
    QTest::newRow("integer") << Json(12345) << "12345";
    QTest::newRow("float") << Json(2.5) << "2.5";
    QTest::newRow("float written 1.0") << Json(1.0) << "1";
    QTest::newRow("true") << Json(true) << "true";
    QTest::newRow("null") << Json(nullptr) << "null";
    QTest::newRow("object") << Json{{"pw", "x"}} << "";
    QTest::newRow("array") << Json::array({"x"}) << "";
}

void TestOperations::passwordBoxValue() {
    QFETCH(Json, msg);
    QFETCH(QString, shown);

    m_provider.setEnvelopeFor(QStringLiteral("resetpwd"), Json{{"success", 1}, {"msg", msg}});
    // The type "vs1" is what makes a reset show its password box.
    StartOperation(QStringLiteral("73512"), QStringLiteral("resetpwd"), QStringLiteral("vs1"));
    QVERIFY(WaitForNoWorkers());
    QCOMPARE(m_ui->log(),
             (QStringList{Succeeded(QStringLiteral("重置root密码")), PasswordBox(shown)}));
}

void TestOperations::unreachableProvider_data() {
    QTest::addColumn<int>("fault");
    QTest::newRow("refused") << int(fake::Fault::Refuse);
    QTest::newRow("http error") << int(fake::Fault::HttpError);
    QTest::newRow("not json") << int(fake::Fault::Garbage);
    QTest::newRow("no answer") << int(fake::Fault::Hang);
}

// The transfer timeout drops to 300 ms so that the "no answer" row ends quickly. It is restored
// before QVERIFY, which returns from the function on failure and would otherwise leave it lowered
// for later tests.
void TestOperations::unreachableProvider() {
    QFETCH(int, fault);

    m_provider.setFault(fake::Fault(fault));
    const int savedTimeout = ApiTransferTimeoutMs;
    ApiTransferTimeoutMs = 300;
    StartOperation(QStringLiteral("73512"), QStringLiteral("resetpwd"), QStringLiteral("vs1"));
    const bool ended = WaitForNoWorkers();
    ApiTransferTimeoutMs = savedTimeout;
    QVERIFY(ended);
    // The connection notice comes first, followed by the usual failure box and notice.
    QCOMPARE(m_ui->log(),
             QStringList{"notice:连接 API 出错"} + Failed(QStringLiteral("重置root密码")));
}

void TestOperations::resetAsksFirst_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

// The queued answer replies to the reset question. On "no" nothing may start; WaitForQuiet gives
// any late work the chance to show a request or an entry.
void TestOperations::resetAsksFirst() {
    QFETCH(bool, yes);

    select(QStringLiteral("73512"));
    m_ui->queueAnswers({yes});
    QAction* reset = entry("Menu_ResetPWD");
    QVERIFY(reset->isEnabled());
    reset->trigger();

    if (!yes) {
        QCOMPARE(RunningWorkers(), 0);
        QVERIFY(testsupport::WaitForQuiet());
        QCOMPARE(m_provider.requestCount(), 0);
        QCOMPARE(m_ui->log(), QStringList{kResetQuestion});
        return;
    }
    QVERIFY(WaitForNoWorkers());
    const auto requests = m_provider.requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(WithoutNonce(requests[0]), "usr=demo&pwd=demo&act=resetpwd&svrid=73512");
    const QStringList log = m_ui->log();
    // The question, the success notice and the password box, in that order.
    QCOMPARE(log.size(), 3);
    QCOMPARE(log[0], kResetQuestion);
    QCOMPARE(log[1], Succeeded(QStringLiteral("重置root密码")));
    // The fake provider makes up a 12-character password.
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(
                                    QRegularExpression::escape(PasswordBox({})) + "\\w{12}"))
                 .match(log[2])
                 .hasMatch(),
             qPrintable(log[2]));
}

// For this server, which the cache keeps as type "vs2", the same entry shows the cached initial
// password straight away and sends no request, unlike the reset that 73512 gets.
void TestOperations::initialPasswordFromCache() {
    const QString id = QStringLiteral("30421877");
    const QString password = demoValue(id, "default_password");
    QVERIFY(!password.isEmpty());
    select(id);
    QAction* get = entry("Menu_ResetPWD");
    QVERIFY(get->isEnabled());
    get->trigger();
    QCOMPARE(m_ui->log(), QStringList{kInitialPrompt + password});

    // The provider changes it (a reinstall): the box keeps the cached one until a refresh.
    Json servers = m_provider.servers();
    // Only the provider's copy changes: the box showing the old value, with no request made,
    // proves it comes from the cache.
    for (Json& record : servers)
        if (record["id"] == id.toStdString()) record["default_password"] = "changed";
    m_provider.setServers(servers);
    m_ui->clear();
    get->trigger();
    QCOMPARE(m_ui->log(), QStringList{kInitialPrompt + password});
    QVERIFY(testsupport::WaitForQuiet());
    QCOMPARE(m_provider.requestCount(), 0);
}

// Four ways of lacking a usable cached password: no line, a line without the key, text that is not
// JSON, and JSON that is not an object.
void TestOperations::initialPasswordMissing_data() {
    QTest::addColumn<QString>("cacheValue");  // empty: no cache line at all
    QTest::newRow("no cached record") << QString();
    QTest::newRow("record without the key")
        << QStringLiteral(R"({"servertype":"vs2","id":"30421877"})");
    QTest::newRow("record not json") << QStringLiteral("{oops");
    QTest::newRow("record not an object") << QStringLiteral(R"(["default_password"])");
}

void TestOperations::initialPasswordMissing() {
    QFETCH(QString, cacheValue);

    // Type "vs2" followed by id "30421877", the same key form as the cache lines.
    const QString key = QStringLiteral("vs230421877");
    QStringList lines;
    // Copies the saved lines, dropping this server's line or replacing its value with the case's.
    for (const QString& line : m_cacheLines) {
        if (!line.startsWith(key + '='))
            lines << line;
        else if (!cacheValue.isEmpty())
            lines << key + '=' + cacheValue;
    }
    // The row comes from the list built in initTestCase; the cache is swapped afterwards without a
    // rebuild, so the row stays while its record changes.
    select(QStringLiteral("30421877"));
    ServerCache.clear();
    ServerCache.appendLines(lines);

    entry("Menu_ResetPWD")->trigger();
    QCOMPARE(m_ui->log(), QStringList{kNoInitialPassword});
    QVERIFY(testsupport::WaitForQuiet());
    QCOMPARE(m_provider.requestCount(), 0);
}

// Odd i names a server the account does not have, so 25 succeed and 25 fail. The log then holds 25
// + 25 × 2 = 75 entries.
void TestOperations::fiftyAtOnce() {
    constexpr int kCount = 50;
    for (int i = 0; i < kCount; ++i) {
        // Half of them name no server of the account and fail.
        StartOperation(i % 2 ? QStringLiteral("no-such-server") : QStringLiteral("58214"),
                       QStringLiteral("reboot"));
    }
    // Fifty workers at once get a longer allowance than the default wait.
    QVERIFY(WaitForNoWorkers(60000));
    QCOMPARE(m_provider.requestCount(), kCount);

    const QStringList log = m_ui->log();
    const QStringList failed = Failed(QStringLiteral("重启/启动"));
    QCOMPARE(log.count(Succeeded(QStringLiteral("重启/启动"))), kCount / 2);
    QCOMPARE(log.count(failed[0]), kCount / 2);
    QCOMPARE(log.count(failed[1]), kCount / 2);
    QCOMPARE(log.size(), kCount / 2 * 3);
    // Each failure notice follows its own box.
    int boxes = 0;
    int notices = 0;
    // Running counts: notices never getting ahead of boxes shows that each failure's box is logged
    // before its notice.
    for (const QString& e : log) {
        boxes += e == failed[0];
        notices += e == failed[1];
        QVERIFY(notices <= boxes);
    }
}

// Five halts hang at the provider. BeginShutdown must end their workers within 2 s, and nothing
// may reach the log afterwards.
void TestOperations::closingWhileRequestsHang() {
    m_provider.setFault(fake::Fault::Hang);
    for (int i = 0; i < 5; ++i) StartOperation(QStringLiteral("73512"), QStringLiteral("halt"));
    // Waiting for all five requests makes sure each worker is blocked inside its request when the
    // close begins.
    QCOMPARE(m_provider.waitForRequests(5, 10000), 5);

    QElapsedTimer clock;
    clock.start();
    BeginShutdown();
    QVERIFY(WaitForWorkers(5000));
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    // The window is going away: nothing more is shown on it, not even what the
    // workers handed to this thread before they ended.
    QCoreApplication::processEvents();
    QCOMPARE(m_ui->log(), QStringList{});
}

QTEST_MAIN(TestOperations)
#include "tst_operations.moc"
