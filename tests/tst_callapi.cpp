// Every exchange with the provider: the exact query it receives, and that each
// way a request can fail ends in the failure envelope and one notice.

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QtTest>

#include "FakeProvider.h"
#include "UiRecorder.h"
#include "api/ApiUrls.h"
#include "api/CallApi.h"
#include "api/Transfer.h"
#include "api/Credentials.h"
#include "api/Envelope.h"
#include "api/TlsSettings.h"
#include "app/iMain.h"

using fake::Fault;

namespace {
const QString kNonce = QStringLiteral("&seccode=[A-Za-z0-9]{8}$");
}

class TestCallApi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void queryLayoutOfEveryAction_data();
    void queryLayoutOfEveryAction();
    void valuesArriveUnchanged();
    void failuresGiveTheFailureEnvelope_data();
    void failuresGiveTheFailureEnvelope();
    void untrustedCertificateFails();
    void silentProviderTimesOut();
    void unreachablePort();
    void droppedConnectionIsNotResent_data();
    void droppedConnectionIsNotResent();
    void redirectsAreNotFollowed_data();
    void redirectsAreNotFollowed();
    void tricklingProviderMeetsTheDeadline();
    void oversizedAnswersAreRefused_data();
    void oversizedAnswersAreRefused();
    void failureReasons_data();
    void failureReasons();

private:
    void expectFailure(const Json& envelope);

    fake::FakeProvider m_provider;
    testsupport::TempSettings* m_settings = nullptr;
    TMain* m_window = nullptr;
    testsupport::UiRecorder* m_recorder = nullptr;
    const qint64 m_maxBody = ApiMaxBodyBytes;
};

void TestCallApi::initTestCase() {
    QVERIFY(m_provider.start());
    testsupport::UseProvider(m_provider);
    m_settings = new testsupport::TempSettings("demo", "demo");
    m_window = new TMain;
    m_recorder = new testsupport::UiRecorder(m_window);
}

void TestCallApi::cleanupTestCase() {
    delete m_recorder;
    delete m_window;
    delete m_settings;
}

void TestCallApi::init() {
    m_provider.clearScripts();
    m_provider.clearRequests();
    m_provider.setAccount("demo", "demo");
    ApiUser.set("demo");
    ApiPassword.set("demo");
    ApiTransferTimeoutMs = 30000;
    ApiRequestDeadlineMs = 60000;
    ApiMaxBodyBytes = m_maxBody;
    m_recorder->clear();
}

void TestCallApi::queryLayoutOfEveryAction_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("query");  // what the provider sees before the nonce
    QTest::newRow("getallsvrinfo")
        << UrlGetAllServerInfo() << "usr=demo&pwd=demo&act=getallsvrinfo";
    QTest::newRow("status") << UrlStatus("S1") << "usr=demo&pwd=demo&act=status&svrid=S1";
    QTest::newRow("listos") << UrlListOs("007") << "usr=demo&pwd=demo&act=listos&svrid=007";
    for (const char* act : {"boot", "halt", "reboot", "resetpwd"})
        QTest::newRow(act) << UrlCommand(act, "42")
                           << QString("usr=demo&pwd=demo&act=%1&svrid=42").arg(act);
    QTest::newRow("reinstallos") << UrlReinstall("42", "1001")
                                 << "usr=demo&pwd=demo&act=reinstallos&svrid=42&data=1001";
    QTest::newRow("reinstallos, empty data")
        << UrlReinstall("42", "") << "usr=demo&pwd=demo&act=reinstallos&svrid=42&data=";
}

void TestCallApi::queryLayoutOfEveryAction() {
    QFETCH(QString, url);
    QFETCH(QString, query);
    CallApi(url);
    const auto requests = m_provider.requests();
    QCOMPARE(requests.size(), 1);
    const QString raw = QString::fromLatin1(requests[0].rawQuery);
    QVERIFY2(
        QRegularExpression("^" + QRegularExpression::escape(query) + kNonce).match(raw).hasMatch(),
        qPrintable(raw));
    QCOMPARE(requests[0].userAgent, QByteArray(ApiUserAgent));
    QCOMPARE(requests[0].method, QByteArray("GET"));
    QCOMPARE(requests[0].path, QByteArray("/api_v2.php"));
}

void TestCallApi::valuesArriveUnchanged() {
    const QString user = "a&b=c#d+e%f g 中文";
    const QString password = "p&pwd=x#?+%2B 密码";
    const QString data = "CentOS 7.9 64位 & more";
    m_provider.setAccount(user, password);
    ApiUser.set(user);
    ApiPassword.set(password);

    const Json all = CallApi(UrlGetAllServerInfo());
    QVERIFY(SucceededByJsonText(all));  // the provider recognised the account
    CallApi(UrlReinstall("x&act=boot", data));
    const auto requests = m_provider.requests();
    QCOMPARE(requests.size(), 2);
    const QUrlQuery& q = requests[1].query;
    QCOMPARE(q.queryItemValue("usr", QUrl::FullyDecoded), user);
    QCOMPARE(q.queryItemValue("pwd", QUrl::FullyDecoded), password);
    QCOMPARE(q.queryItemValue("act", QUrl::FullyDecoded), QString("reinstallos"));
    QCOMPARE(q.queryItemValue("svrid", QUrl::FullyDecoded), QString("x&act=boot"));
    QCOMPARE(q.queryItemValue("data", QUrl::FullyDecoded), data);
    QCOMPARE(q.allQueryItemValues("act").size(), 1);
    QVERIFY(m_recorder->log().isEmpty());
}

void TestCallApi::expectFailure(const Json& envelope) {
    QCOMPARE(JsonText(envelope), QString(R"({"success":0,"msg":"can not connect to api"})"));
    QCOMPARE(m_recorder->log(), QStringList{"notice:连接 API 出错"});
    QCOMPARE(m_window->lastBalloonTitle(), QString("提示"));
    // The URL carries the password; no text the user sees may hold it.
    QVERIFY(!m_window->statusText().contains(ApiPassword.get()));
}

void TestCallApi::failuresGiveTheFailureEnvelope_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<QByteArray>("body");  // when no fault: the body answered
    QTest::newRow("dropped connection") << int(Fault::Refuse) << QByteArray();
    QTest::newRow("HTTP 500") << int(Fault::HttpError) << QByteArray();
    QTest::newRow("garbage") << int(Fault::Garbage) << QByteArray();
    QTest::newRow("JSON array") << int(Fault::None) << QByteArray("[1,2]");
    QTest::newRow("JSON string") << int(Fault::None) << QByteArray("\"ok\"");
    QTest::newRow("empty body") << int(Fault::None) << QByteArray(" ");
    QTest::newRow("truncated object") << int(Fault::None) << QByteArray(R"({"success":1,"msg":[)");
}

void TestCallApi::failuresGiveTheFailureEnvelope() {
    QFETCH(int, fault);
    QFETCH(QByteArray, body);
    ApiPassword.set("s3cret-pw");
    m_provider.setAccount("demo", "s3cret-pw");
    if (fault != int(Fault::None))
        m_provider.setFault(Fault(fault));
    else
        m_provider.setBodyFor("getallsvrinfo", body);
    expectFailure(CallApi(UrlGetAllServerInfo()));
}

void TestCallApi::untrustedCertificateFails() {
    fake::FakeProvider stranger;  // its own authority, which the program does not trust
    QVERIFY(stranger.start());
    const QString saved = ApiBaseUrl;
    SetApiEndpoint(stranger.baseUrl());
    const Json envelope = CallApi(UrlGetAllServerInfo());
    ApiBaseUrl = saved;
    expectFailure(envelope);
    // The subject names the provider's certificate, so the user can tell whose it is.
    QVERIFY2(LastApiFailure().startsWith("服务商的证书不受信任（证书主体："),
             qPrintable(LastApiFailure()));
    QVERIFY(!LastApiFailure().contains("demo"));
}

void TestCallApi::silentProviderTimesOut() {
    ApiTransferTimeoutMs = 400;
    m_provider.setFault(Fault::Hang);
    QElapsedTimer clock;
    clock.start();
    const Json envelope = CallApi(UrlGetAllServerInfo());
    QVERIFY2(clock.elapsed() < 5000, "the time-out did not end the wait");
    QVERIFY(clock.elapsed() >= 300);
    expectFailure(envelope);
}

void TestCallApi::unreachablePort() {
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();  // nothing listens there now
    const QString saved = ApiBaseUrl;
    SetApiEndpoint(QString("https://127.0.0.1:%1/api_v2.php").arg(port));
    const Json envelope = CallApi(UrlGetAllServerInfo());
    ApiBaseUrl = saved;
    expectFailure(envelope);
    QCOMPARE(LastApiFailure(), QString("无法连接服务商：连接被拒绝"));
}

void TestCallApi::droppedConnectionIsNotResent_data() {
    QTest::addColumn<QString>("act");
    QTest::addColumn<QString>("url");
    QTest::newRow("getallsvrinfo") << "getallsvrinfo" << UrlGetAllServerInfo();
    QTest::newRow("status") << "status" << UrlStatus("S1");
    QTest::newRow("listos") << "listos" << UrlListOs("S1");
    for (const char* act : {"boot", "halt", "reboot", "resetpwd"})
        QTest::newRow(act) << act << UrlCommand(act, "42");
    QTest::newRow("reinstallos") << "reinstallos" << UrlReinstall("42", "x");
}

void TestCallApi::droppedConnectionIsNotResent() {
    QFETCH(QString, act);
    QFETCH(QString, url);
    for (Fault fault : {Fault::Refuse, Fault::DropMidBody}) {
        m_provider.clearRequests();
        m_recorder->clear();
        m_provider.setFaultFor(act, fault);
        expectFailure(CallApi(url));
        // A resend would come at once; give it time to show.
        QTest::qWait(150);
        QCOMPARE(m_provider.requestCount(), 1);
        QCOMPARE(LastApiFailure(), QString("服务商在答完之前断开了连接"));
    }
}

void TestCallApi::redirectsAreNotFollowed_data() {
    QTest::addColumn<int>("status");
    for (int status : {301, 302, 303, 307, 308})
        QTest::newRow(qPrintable(QString::number(status))) << status;
}

void TestCallApi::redirectsAreNotFollowed() {
    QFETCH(int, status);
    m_provider.setStatusFor("getallsvrinfo", status);
    expectFailure(CallApi(UrlGetAllServerInfo()));
    QTest::qWait(100);
    // Followed, the redirect would have been a second request, answered with success.
    QCOMPARE(m_provider.requestCount(), 1);
    QVERIFY2(LastApiFailure().contains(QString::number(status)), qPrintable(LastApiFailure()));
}

void TestCallApi::tricklingProviderMeetsTheDeadline() {
    // A byte every 20 ms never trips the silence time-out; the deadline ends it.
    ApiRequestDeadlineMs = 600;
    m_provider.setFault(Fault::Trickle);
    m_provider.setTrickleMs(20);
    QElapsedTimer clock;
    clock.start();
    const Json envelope = CallApi(UrlGetAllServerInfo());
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(clock.elapsed() >= 500);
    expectFailure(envelope);
    QCOMPARE(LastApiFailure(), QString("服务商在 0.6 秒内没有答完"));
    QCOMPARE(m_provider.requestCount(), 1);
}

void TestCallApi::oversizedAnswersAreRefused_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::newRow("at the cap") << qint64(256 * 1024) << true;
    QTest::newRow("one byte over") << qint64(256 * 1024 + 1) << false;
    QTest::newRow("far over") << qint64(64 * 1024 * 1024) << false;
}

void TestCallApi::oversizedAnswersAreRefused() {
    QFETCH(qint64, bytes);
    QFETCH(bool, ok);
    ApiMaxBodyBytes = 256 * 1024;
    // A valid envelope padded with blanks to the size asked for.
    m_provider.setStreamedBodyFor("getallsvrinfo", R"({"success":1,"msg":[])", " ", bytes, "}");
    QElapsedTimer clock;
    clock.start();
    const Json envelope = CallApi(UrlGetAllServerInfo());
    if (ok) {
        QCOMPARE(JsonText(envelope), QString(R"({"success":1,"msg":[]})"));
        QVERIFY(LastApiFailure().isEmpty());
        return;
    }
    expectFailure(envelope);
    QCOMPARE(LastApiFailure(), QString("服务商的应答过大（超过 1 MB）"));
    // Refused from its announced length, not after reading it all.
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
}

void TestCallApi::failureReasons_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("reason");
    const QByteArray none;
    QTest::newRow("no answer") << int(Fault::Hang) << 0 << none << "服务商在 0.3 秒内没有应答";
    QTest::newRow("HTTP 500") << int(Fault::HttpError) << 0 << none << "服务商返回 HTTP 状态 500";
    QTest::newRow("HTTP 404") << int(Fault::None) << 404 << none << "服务商返回 HTTP 状态 404";
    QTest::newRow("not JSON") << int(Fault::Garbage) << 0 << none << "服务商的应答不是 JSON";
    QTest::newRow("not an object")
        << int(Fault::None) << 0 << QByteArray("[1]") << "服务商的应答不是 JSON 对象";
    QTest::newRow("empty") << int(Fault::None) << 0 << QByteArray("") << "服务商的应答是空的";
    QTest::newRow("too deep") << int(Fault::None) << 0 << QByteArray(100000, '[')
                              << "服务商的应答嵌套过深，无法读取";
    QTest::newRow("the provider says no")
        << int(Fault::None) << 0 << QByteArray(R"({"success":0,"msg":"x"})") << "";
}

void TestCallApi::failureReasons() {
    QFETCH(int, fault);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, reason);
    ApiTransferTimeoutMs = 300;
    ApiPassword.set("s3cret-pw");
    m_provider.setAccount("demo", "s3cret-pw");
    if (fault != int(Fault::None))
        m_provider.setFault(Fault(fault));
    else if (status)
        m_provider.setStatusFor("getallsvrinfo", status);
    else
        m_provider.setBodyFor("getallsvrinfo", body);
    CallApi(UrlGetAllServerInfo());
    QCOMPARE(LastApiFailure(), reason);
    QCOMPARE(RequestFailureDetails(),
             reason.isEmpty() ? QString("服务商答复：操作未成功") : reason);
    // Each thread keeps its own reason.
    QString other = "unset";
    std::unique_ptr<QThread> thread(QThread::create([&] { other = LastApiFailure(); }));
    thread->start();
    thread->wait();
    QCOMPARE(other, QString());
}

QTEST_MAIN(TestCallApi)
#include "tst_callapi.moc"
