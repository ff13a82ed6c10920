// Failure boxes explain themselves on request: the box keeps its text, and its
// detailed text says in plain Chinese why the request failed, never with the
// request's address or the password.

#include <functional>
#include <memory>

#include <QAction>
#include <QTcpServer>
#include <QtTest>

#include "FakeProvider.h"
#include "ListDriver.h"
#include "UiRecorder.h"
#include "api/ApiUrls.h"
#include "api/TlsSettings.h"
#include "app/iMain.h"
#include "inventory/ServerAnswer.h"
#include "inventory/ServerCache.h"

using testsupport::UiRecorder;
using Setup = std::function<void(fake::FakeProvider& provider, const QString& act)>;
// QFETCH reads each Setup back out of the row's data as a QVariant, so the std::function type must
// be declared as a metatype or addColumn<Setup> cannot be used.
Q_DECLARE_METATYPE(Setup)

namespace {

// The same password goes to both fake providers and to the temporary settings, so a leak of it
// into a shown text can be caught by refreshAllBox and commandBox.
const QString kPassword = QStringLiteral("S3cret-Pw");

// A port on 127.0.0.1 where nothing listens.
quint16 ClosedPort() {
    // Listening without a port makes the system pick a free one; probe is a local, so the port is
    // closed again on return and a connection to it is refused unless something else has taken it
    // since.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();  // closed again when probe goes
}

}  // namespace

// One window, recorder and set of global settings per row: init builds them, cleanup drains
// workers and puts back every global a row may have changed.
class TestFailureDetails : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void refreshAllBox_data();
    void refreshAllBox();
    void commandBox_data();
    void commandBox();
    void listOverTheRowCap_data();
    void listOverTheRowCap();

private:
    void kinds();
    void prepare(const Setup& setup, const QString& act);

    fake::FakeProvider m_provider;
    // m_stranger is never the default endpoint; only the certificate row points the program at it.
    fake::FakeProvider m_stranger;  // its certificate authority is trusted by no one
    std::unique_ptr<testsupport::TempSettings> m_settings;
    std::unique_ptr<TMain> m_window;
    std::unique_ptr<UiRecorder> m_ui;
    // ApiTransferTimeoutMs as it was before any row ran, for cleanup to restore after the 300 ms
    // of the "no answer in time" row.
    int m_timeout = 0;
};

void TestFailureDetails::initTestCase() {
    QVERIFY(m_provider.start());
    QVERIFY(m_stranger.start());
    m_provider.setAccount("user", kPassword);
    m_stranger.setAccount("user", kPassword);
    testsupport::UseProvider(m_provider);
    m_settings = std::make_unique<testsupport::TempSettings>("user", kPassword);
    m_timeout = ApiTransferTimeoutMs;
}

void TestFailureDetails::init() {
    // Rows move the endpoint to a closed port or to m_stranger; resetting it here makes every row
    // start against m_provider.
    SetApiEndpoint(m_provider.baseUrl());
    // Faults scripted by an earlier row would otherwise still apply.
    m_provider.clearScripts();
    m_window = std::make_unique<TMain>();
    m_ui = std::make_unique<UiRecorder>(m_window.get());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestFailureDetails::cleanup() {
    // Workers are waited for first, so the timeout and endpoint are put back and the window
    // destroyed only once no request is left running.
    QVERIFY(testsupport::WaitForNoWorkers());
    ApiTransferTimeoutMs = m_timeout;
    SetApiEndpoint(m_provider.baseUrl());
    m_provider.clearScripts();
    m_ui.reset();
    m_window.reset();
    // ServerCache is global and outlives the window; clearing it keeps one row's servers out of
    // the next.
    ServerCache.clear();
}

// Rows shared by refreshAllBox and commandBox: each Setup gets the provider and the act name the
// test is about to send, and breaks just that request; details is only a prefix because some texts
// go on, e.g. with the certificate subject.
void TestFailureDetails::kinds() {
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("details");  // the start of the detailed text
    QTest::newRow("connection refused") << Setup([](fake::FakeProvider&, const QString&) {
        // ClosedPort() runs when the row's setup is called, not when the data is built, so the
        // port is fresh.
        SetApiEndpoint(QStringLiteral("https://127.0.0.1:%1/api_v2.php").arg(ClosedPort()));
    }) << "无法连接服务商：连接被拒绝";
    QTest::newRow("no answer in time") << Setup([](fake::FakeProvider& p, const QString& act) {
        // 300 ms is the "0.3 秒" the expected text names; cleanup restores the saved value.
        ApiTransferTimeoutMs = 300;
        p.setFaultFor(act, fake::Fault::Hang);
    }) << "服务商在 0.3 秒内没有应答";
    // Captures this to reach m_stranger; the lambda only runs inside a test function, while the
    // object exists.
    QTest::newRow("certificate not trusted") << Setup([this](fake::FakeProvider&, const QString&) {
        SetApiEndpoint(m_stranger.baseUrl());
    }) << "服务商的证书不受信任（证书主体：";
    QTest::newRow("http status") << Setup([](fake::FakeProvider& p, const QString& act) {
        p.setStatusFor(act, 503);
    }) << "服务商返回 HTTP 状态 503";
    QTest::newRow("not json") << Setup([](fake::FakeProvider& p, const QString& act) {
        p.setFaultFor(act, fake::Fault::Garbage);
    }) << "服务商的应答不是 JSON";
    // Valid JSON whose top level is an array, so it must give the "not an object" text, not the
    // "not JSON" one.
    QTest::newRow("not an object")
        << Setup([](fake::FakeProvider& p, const QString& act) { p.setBodyFor(act, "[1,2,3]"); })
        << "服务商的应答不是 JSON 对象";
    // A well-formed envelope with success 0: the transfer works and the failure comes from the
    // provider's own answer.
    QTest::newRow("provider said no") << Setup([](fake::FakeProvider& p, const QString& act) {
        p.setEnvelopeFor(act, {{"success", 0}, {"msg", "denied"}});
    }) << "服务商答复：操作未成功";
}

void TestFailureDetails::refreshAllBox_data() { kinds(); }

void TestFailureDetails::refreshAllBox() {
    QFETCH(Setup, setup);
    QFETCH(QString, details);
    setup(m_provider, "getallsvrinfo");
    m_window->Act_RefAllServerInfo->trigger();
    // The completion notice comes whether or not the refresh failed, so after it the error box
    // must already be logged.
    QVERIFY(m_ui->waitForEntry("notice:全部服务器信息刷新完成"));
    const QStringList log = m_ui->log();
    const int box = int(log.indexOf("box:api反馈错误"));
    QVERIFY2(box >= 0, qPrintable(log.join(" / ")));
    // value(0) gives an empty string if no details were recorded, which then fails startsWith
    // instead of indexing out of range.
    const QString shown = m_ui->details().value(0);
    QVERIFY2(shown.startsWith(details), qPrintable(shown));
    // Beyond the password, the endpoint's path and the loopback host every endpoint here uses must
    // not appear.
    for (const QString& secret : {kPassword, QStringLiteral("api_v2"), QStringLiteral("127.0.0.1")})
        QVERIFY2(!shown.contains(secret), qPrintable(shown));
}

void TestFailureDetails::commandBox_data() { kinds(); }

// The list is loaded with no fault scripted, the first shown server is clicked, and only then is
// the reboot request broken.
void TestFailureDetails::commandBox() {
    QFETCH(Setup, setup);
    QFETCH(QString, details);
    m_window->Act_RefAllServerInfo->trigger();
    QVERIFY(m_ui->waitForEntry("notice:全部服务器信息刷新完成"));
    QVERIFY(testsupport::WaitForNoWorkers());
    QVERIFY(
        testsupport::ClickServer(*m_window, testsupport::ShownColumn(m_window->ServerList, 0)[0]));
    // Drops the refresh entries, so details().value(0) is the reboot box's text.
    m_ui->clear();
    setup(m_provider, "reboot");
    m_window->Menu_reboot->trigger();
    QVERIFY(m_ui->waitForEntry("notice:操作--[重启/启动]失败！"));
    QVERIFY(m_ui->log().contains("box:操作--[重启/启动]失败！"));
    const QString shown = m_ui->details().value(0);
    QVERIFY2(shown.startsWith(details), qPrintable(shown));
    QVERIFY(!shown.contains(kPassword));
}

// 40 rows are accepted whole; 41 and 5000 are both turned away with the same text naming the cap.
void TestFailureDetails::listOverTheRowCap_data() {
    QTest::addColumn<int>("servers");
    QTest::addColumn<QString>("details");  // empty: the list is shown
    QTest::newRow("at the cap") << 40 << "";
    QTest::newRow("one over") << 41 << "服务商的应答列出的服务器过多（超过 40 台）";
    QTest::newRow("far over") << 5000 << "服务商的应答列出的服务器过多（超过 40 台）";
}

void TestFailureDetails::listOverTheRowCap() {
    QFETCH(int, servers);
    QFETCH(QString, details);
    const int cap = MaxListRows;
    // MaxListRows is global; the result is kept in finished rather than verified at once so the
    // cap and the provider's servers are put back before a failing check can return.
    MaxListRows = 40;
    m_provider.generateServers(servers);
    m_window->Act_RefAllServerInfo->trigger();
    const bool finished = m_ui->waitForEntry("notice:全部服务器信息刷新完成");
    MaxListRows = cap;
    m_provider.loadDemoServers();
    QVERIFY(finished);
    // Empty details means the list is taken: one notice only, and cache and view each hold every
    // server.
    if (details.isEmpty()) {
        QCOMPARE(m_ui->log(), QStringList{"notice:全部服务器信息刷新完成"});
        QCOMPARE(ServerCache.count(), servers);
        QCOMPARE(testsupport::ShownColumn(m_window->ServerList, 0).size(), servers);
        return;
    }
    // Over the cap the whole answer is an API error: the cache stays empty rather than keeping the
    // first 40.
    QCOMPARE(m_ui->log(), (QStringList{"notice:连接 API 出错", "box:api反馈错误",
                                       "notice:全部服务器信息刷新完成"}));
    QCOMPARE(m_ui->details().value(0), details);
    QCOMPARE(ServerCache.count(), 0);
}

QTEST_MAIN(TestFailureDetails)
#include "tst_failuredetails.moc"
