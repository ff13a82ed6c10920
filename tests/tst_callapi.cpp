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
#include "inventory/ServerAnswer.h"
#include "operations/OsList.h"

using fake::Fault;

namespace {
// Every query must end with a seccode item of exactly eight ASCII letters or digits; the trailing
// $ makes it the last item.
const QString kNonce = QStringLiteral("&seccode=[A-Za-z0-9]{8}$");

// Each kind of answer, asked for as the program asks for it.
enum class AnswerKind { List, Status, Command, OsList };
// Cap pads an answer one byte past 8 MiB; Bound trickles it past a lowered deadline.
enum class Limit { Cap, Bound };

struct KindCase {
    AnswerKind kind;
    const char* name;
    const char* act;
    // Left open so a case can add padding before the closing brace, or append just the brace.
    QByteArray head;  // a successful answer of that kind, without its closing brace
};

// One row per kind of answer; the status row carries success as the string "1" instead of a
// number.
const KindCase kKinds[] = {
    {AnswerKind::List, "server list", "getallsvrinfo", R"({"success":1,"msg":[])"},
    {AnswerKind::Status, "status", "status",
     R"({"success":"1","msg":{"servertype":"vs1","id":"S1"})"},
    {AnswerKind::Command, "command", "reboot", R"({"success":1,"msg":"ok")"},
    {AnswerKind::OsList, "OS list", "listos", R"({"success":1,"msg":"[a,b]")"},
};

// Why the request failed, empty when it succeeded.
QString Ask(AnswerKind kind) {
    ReftimeClock clock;
    switch (kind) {
        // The list is fed to the reader chunk by chunk, and finish hands back the reader's
        // failure. It counts as read only if the call succeeded and the parsed answer also reports
        // success.
        case AnswerKind::List: {
            ServerListReader reader(clock);
            ServerListAnswer answer;
            const ApiStream stream{
                [&reader](const char* data, size_t size) { return reader.feed(data, size); },
                [&] {
                    answer = reader.finish();
                    return reader.failure();
                }};
            const bool ok = CallApiStreaming(UrlGetAllServerInfo(), stream) ==
                            ApiOutcome::Succeeded && answer.succeeded;
            return ok ? QString() : RequestFailureDetails();
        }
        case AnswerKind::Status: {
            ServerRecordAnswer answer;
            const bool read = CallApiReading(UrlStatus("S1"), [&](const QByteArray& body) {
                answer = ReadServerRecordAnswer(body, clock);
                return answer.isObject;
            });
            // A failure either to read the record or in the record's own success flag falls back
            // to RequestFailureDetails.
            return read && answer.succeeded ? QString() : RequestFailureDetails();
        }
        case AnswerKind::Command:
            return SucceededByJsonText(CallApi(UrlCommand("reboot", "42")))
                       ? QString()
                       : RequestFailureDetails();
        case AnswerKind::OsList: {
            QString why;
            // An empty OS list is the failure, and its reason comes back through why.
            return GetOSList("S1", &why).isEmpty() ? why : QString();
        }
    }
    // Not reached for the four enumerators; it gives the function a return on every path.
    return QStringLiteral("no such kind");
}

}  // namespace

// The provider, window and recorder serve the whole run; init resets the account, credentials,
// time limits and body cap so a case that lowers one does not affect the next.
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
    void answerLimitsByKind_data();
    void answerLimitsByKind();
    void transportFaultReasons_data();
    void transportFaultReasons();

private:
    void expectFailure(const Json& envelope);

    fake::FakeProvider m_provider;
    testsupport::TempSettings* m_settings = nullptr;
    TMain* m_window = nullptr;
    testsupport::UiRecorder* m_recorder = nullptr;
    // Captured at construction, before any case changes it, so init can restore the program's own
    // cap.
    const qint64 m_maxBody = ApiMaxBodyBytes;
};

void TestCallApi::initTestCase() {
    QVERIFY(m_provider.start());
    testsupport::UseProvider(m_provider);
    m_settings = new testsupport::TempSettings("demo", "demo");
    m_window = new TMain;
    m_recorder = new testsupport::UiRecorder(m_window);
}

// Deleted in the reverse of creation order, the recorder first since it watches the window.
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
    // The 30 s silence time-out and 60 s deadline every case starts from.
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
    // The four commands share one URL builder and differ only in act.
    for (const char* act : {"boot", "halt", "reboot", "resetpwd"})
        QTest::newRow(act) << UrlCommand(act, "42")
                           << QString("usr=demo&pwd=demo&act=%1&svrid=42").arg(act);
    // Empty data still yields a data= item rather than dropping it.
    QTest::newRow("reinstallos") << UrlReinstall("42", "1001")
                                 << "usr=demo&pwd=demo&act=reinstallos&svrid=42&data=1001";
    QTest::newRow("reinstallos, empty data")
        << UrlReinstall("42", "") << "usr=demo&pwd=demo&act=reinstallos&svrid=42&data=";
}

void TestCallApi::queryLayoutOfEveryAction() {
    QFETCH(QString, url);
    QFETCH(QString, query);
    // The envelope is ignored; only what the provider received is checked.
    CallApi(url);
    const auto requests = m_provider.requests();
    QCOMPARE(requests.size(), 1);
    const QString raw = QString::fromLatin1(requests[0].rawQuery);
    // The expected query is escaped so its & and = match literally; the raw query is printed if it
    // does not match.
    QVERIFY2(
        QRegularExpression("^" + QRegularExpression::escape(query) + kNonce).match(raw).hasMatch(),
        qPrintable(raw));
    QCOMPARE(requests[0].userAgent, QByteArray(ApiUserAgent));
    QCOMPARE(requests[0].method, QByteArray("GET"));
    QCOMPARE(requests[0].path, QByteArray("/api_v2.php"));
}

void TestCallApi::valuesArriveUnchanged() {
    // Holds &, =, #, +, %, blanks and non-ASCII text, each of which would split or change the
    // query if sent unencoded.
    const QString user = "a&b=c#d+e%f g 中文";
    const QString password = "p&pwd=x#?+%2B 密码";
    const QString data = "CentOS 7.9 64位 & more";
    m_provider.setAccount(user, password);
    ApiUser.set(user);
    ApiPassword.set(password);

    const Json all = CallApi(UrlGetAllServerInfo());
    QVERIFY(SucceededByJsonText(all));  // the provider recognised the account
    // An encoding slip in svrid would add a second act item; the act count checks for that.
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
    // The exact failure envelope every failed call must return, with exactly one notice.
    QCOMPARE(JsonText(envelope), QString(R"({"success":0,"msg":"can not connect to api"})"));
    QCOMPARE(m_recorder->log(), QStringList{"notice:连接 API 出错"});
    QCOMPARE(m_recorder->lastBalloon().title, QString("提示"));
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
    // A single blank: a body of whitespace only.
    QTest::newRow("empty body") << int(Fault::None) << QByteArray(" ");
    QTest::newRow("truncated object") << int(Fault::None) << QByteArray(R"({"success":1,"msg":[)");
}

void TestCallApi::failuresGiveTheFailureEnvelope() {
    QFETCH(int, fault);
    QFETCH(QByteArray, body);
    // A password unlike the user name, so finding it in the status text could only mean the
    // password leaked.
    ApiPassword.set("s3cret-pw");
    m_provider.setAccount("demo", "s3cret-pw");
    if (fault != int(Fault::None))
        m_provider.setFault(Fault(fault));
    else
        m_provider.setBodyFor("getallsvrinfo", body);
    expectFailure(CallApi(UrlGetAllServerInfo()));
}

void TestCallApi::untrustedCertificateFails() {
    // A second fake provider signed by its own authority, which the program does not trust.
    fake::FakeProvider stranger;  // its own authority, which the program does not trust
    QVERIFY(stranger.start());
    const QString saved = ApiBaseUrl;
    SetApiEndpoint(stranger.baseUrl());
    const Json envelope = CallApi(UrlGetAllServerInfo());
    // Restored before the checks, so a failed check cannot leave later cases pointed at the
    // stranger, which ends with this scope.
    ApiBaseUrl = saved;
    expectFailure(envelope);
    // The subject names the provider's certificate, so the user can tell whose it is.
    QVERIFY2(LastApiFailure().startsWith("服务商的证书不受信任（证书主体："),
             qPrintable(LastApiFailure()));
    // The reason names the certificate but not the account.
    QVERIFY(!LastApiFailure().contains("demo"));
}

void TestCallApi::silentProviderTimesOut() {
    ApiTransferTimeoutMs = 400;
    m_provider.setFault(Fault::Hang);
    QElapsedTimer clock;
    clock.start();
    const Json envelope = CallApi(UrlGetAllServerInfo());
    // The lower bound proves the call waited out the 400 ms silence rather than failing at once.
    QVERIFY2(clock.elapsed() < 5000, "the time-out did not end the wait");
    QVERIFY(clock.elapsed() >= 300);
    expectFailure(envelope);
}

void TestCallApi::unreachablePort() {
    // Takes a free port from the system and closes it, so connecting there is refused.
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
    // Each action meets both a refusal before any answer and a drop part way through the body.
    for (Fault fault : {Fault::Refuse, Fault::DropMidBody}) {
        // Cleared for each fault, so the count of one holds per fault.
        m_provider.clearRequests();
        m_recorder->clear();
        m_provider.setFaultFor(act, fault);
        expectFailure(CallApi(url));
        // The call returns only after its last exchange, and the provider counts
        // a request before it answers or drops it: a resend is counted by now.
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
    // Followed, the redirect would have been a second request, answered with
    // success, and counted before the call returned.
    QCOMPARE(m_provider.requestCount(), 1);
    // The reason quotes the redirect status, e.g. 301.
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
    // The deadline is given in seconds: 600 ms reads as 0.6.
    QCOMPARE(LastApiFailure(), QString("服务商在 0.6 秒内没有答完"));
    QCOMPARE(m_provider.requestCount(), 1);
}

void TestCallApi::oversizedAnswersAreRefused_data() {
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("reason");  // empty: the answer is read
    constexpr qint64 KiB = 1024;
    constexpr qint64 MiB = 1024 * KiB;
    // The cap is told exactly as set, never rounded up to a larger unit.
    const QString over = QStringLiteral("服务商的应答过大（超过 %1）");
    // An answer of exactly the cap is accepted.
    QTest::newRow("at the cap") << 256 * KiB << 256 * KiB << QString();
    QTest::newRow("one byte over") << 256 * KiB << 256 * KiB + 1 << over.arg("256 KiB");
    QTest::newRow("far over") << 256 * KiB << 64 * MiB << over.arg("256 KiB");
    QTest::newRow("whole MiB") << 8 * MiB << 8 * MiB + 1 << over.arg("8 MiB");
    QTest::newRow("one MiB") << MiB << MiB + 1 << over.arg("1 MiB");
    QTest::newRow("a MiB and a half") << 3 * MiB / 2 << 3 * MiB / 2 + 1 << over.arg("1536 KiB");
    QTest::newRow("a MiB and a byte") << MiB + 1 << MiB + 2 << over.arg("1048577 字节");
    QTest::newRow("no whole KiB") << qint64(1000) << qint64(1001) << over.arg("1000 字节");
}

void TestCallApi::oversizedAnswersAreRefused() {
    QFETCH(qint64, cap);
    QFETCH(qint64, bytes);
    QFETCH(QString, reason);
    ApiMaxBodyBytes = cap;
    // A valid envelope padded with blanks to the size asked for.
    m_provider.setStreamedBodyFor("getallsvrinfo", R"({"success":1,"msg":[])", " ", bytes, "}");
    QElapsedTimer clock;
    clock.start();
    const Json envelope = CallApi(UrlGetAllServerInfo());
    // At or under the cap the padded envelope reads as success and leaves no failure reason.
    if (reason.isEmpty()) {
        QCOMPARE(JsonText(envelope), QString(R"({"success":1,"msg":[]})"));
        QVERIFY(LastApiFailure().isEmpty());
        return;
    }
    expectFailure(envelope);
    QCOMPARE(LastApiFailure(), reason);
    // Refused from its announced length, not after reading it all.
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
}

void TestCallApi::failureReasons_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("reason");
    const QByteArray none;
    // With the 300 ms silence time-out set in the case, the reason reads 0.3 seconds.
    QTest::newRow("no answer") << int(Fault::Hang) << 0 << none << "服务商在 0.3 秒内没有应答";
    QTest::newRow("HTTP 500") << int(Fault::HttpError) << 0 << none << "服务商返回 HTTP 状态 500";
    QTest::newRow("HTTP 404") << int(Fault::None) << 404 << none << "服务商返回 HTTP 状态 404";
    QTest::newRow("not JSON") << int(Fault::Garbage) << 0 << none << "服务商的应答不是 JSON";
    QTest::newRow("not an object")
        << int(Fault::None) << 0 << QByteArray("[1]") << "服务商的应答不是 JSON 对象";
    QTest::newRow("empty") << int(Fault::None) << 0 << QByteArray("") << "服务商的应答是空的";
    // 100000 nested brackets, deeper than the reader accepts.
    QTest::newRow("too deep") << int(Fault::None) << 0 << QByteArray(100000, '[')
                              << "服务商的应答嵌套过深，无法读取";
    // A well-formed refusal is no transport failure: LastApiFailure stays empty and
    // RequestFailureDetails gives its generic text instead.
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
    // A fresh thread reads an empty reason, so the reason is kept per thread.
    std::unique_ptr<QThread> thread(QThread::create([&] { other = LastApiFailure(); }));
    thread->start();
    thread->wait();
    QCOMPARE(other, QString());
}

void TestCallApi::answerLimitsByKind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("reason");  // empty: the answer is read
    // Each kind gets a Cap row and a Bound row. Only the server list reads both: it passes 8 MiB +
    // 1 under its own cap and is read past the lowered deadline. The other kinds fail at 8 MiB and
    // at 0.5 s.
    for (int k = 0; k < int(std::size(kKinds)); ++k) {
        const bool list = kKinds[k].kind == AnswerKind::List;
        QTest::newRow(qPrintable(QString("%1, 8 MiB + 1 byte").arg(kKinds[k].name)))
            << k << int(Limit::Cap) << (list ? "" : "服务商的应答过大（超过 8 MiB）");
        QTest::newRow(qPrintable(QString("%1, over a slow line").arg(kKinds[k].name)))
            << k << int(Limit::Bound) << (list ? "" : "服务商在 0.5 秒内没有答完");
    }
}

void TestCallApi::answerLimitsByKind() {
    QFETCH(int, kind);
    QFETCH(int, limit);
    QFETCH(QString, reason);
    const KindCase& k = kKinds[kind];
    if (Limit(limit) == Limit::Cap) {
        // Blanks inside the answer take it one byte past 8 MiB, the server list's
        // cap left as it is.
        m_provider.setStreamedBodyFor(k.act, k.head, " ", 8 * 1024 * 1024 + 1, "}");
    } else {
        // A byte every 10 ms never falls silent: the whole answer, head
        // included, takes well over a second, past the lowered bound.
        ApiRequestDeadlineMs = 500;
        m_provider.setTrickleMs(10);
        m_provider.setTrickledBodyFor(k.act, k.head + "}");
    }
    QElapsedTimer clock;
    clock.start();
    const QString failure = Ask(k.kind);
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(failure, reason);
    // Every case must send exactly one request: neither limit leads to a resend.
    QCOMPARE(m_provider.requestCount(), 1);
    if (Limit(limit) == Limit::Bound)  // read past the bound, or given up at it
        QVERIFY2(reason.isEmpty() ? elapsed > 1000 : elapsed < 1000,
                 qPrintable(QString::number(elapsed)));
}

void TestCallApi::transportFaultReasons_data() {
    // Written to the socket byte for byte; ending chooses a clean TLS close or a cut connection.
    QTest::addColumn<QByteArray>("answer");  // the whole answer as sent, head included
    QTest::addColumn<int>("ending");
    QTest::addColumn<QString>("reason");  // empty: the answer is read
    const QByteArray body = R"({"success":1,"msg":[]})";
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    const QByteArray length = "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    const int close = int(fake::Ending::Close), cut = int(fake::Ending::Cut);
    // Two interim 100 answers before the real one are skipped; 100000 of them are refused.
    QTest::newRow("two interim answers, then the answer")
        << QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(2) + ok + length + "\r\n" + body
        << close << "";
    QTest::newRow("a flood of interim answers")
        << QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(100000) + ok + length + "\r\n" +
               body
        << close << "服务商发来过多的临时应答（HTTP 1xx）";
    // 100000 lines of 13 bytes, about 1.3 MB, far past the 64 KB header limit.
    QTest::newRow("100,000 header lines")
        << ok + QByteArray("X-Filler: a\r\n").repeated(100000) + length + "\r\n" + body << close
        << "服务商的应答头过大（超过 64 KB）";
    QTest::newRow("a header line of 1 MB")
        << ok + "X-Filler: " + QByteArray(1 << 20, 'a') + "\r\n" + length + "\r\n" + body << close
        << "服务商的应答头里有一行过长";
    // Two different lengths are refused, while the same length twice is accepted.
    QTest::newRow("two different lengths")
        << ok + length + "Content-Length: 5\r\n\r\n" + body << close
        << "服务商的应答长度自相矛盾（Content-Length 不一致）";
    QTest::newRow("the same length twice") << ok + length + length + "\r\n" + body << close << "";
    // With no Content-Length the body runs to the close: accepted after an orderly TLS end,
    // refused when the connection is cut after 12 bytes.
    QTest::newRow("a body to the close, TLS ended in order")
        << ok + "\r\n" + body << close << "";
    QTest::newRow("a body to the close, cut without TLS's end")
        << ok + "\r\n" + body.left(12) << cut << "服务商的应答被截断：连接断开时没有 TLS 结束通知";
    // An error status is reported as such even when it announces a length far past any cap.
    QTest::newRow("404 announcing a huge length")
        << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 999999999999\r\n\r\n<html>")
        << close << "服务商返回 HTTP 状态 404";
    QTest::newRow("503 announcing a huge length")
        << QByteArray("HTTP/1.1 503 Busy\r\nContent-Length: 999999999999\r\n\r\n<html>")
        << close << "服务商返回 HTTP 状态 503";
}

void TestCallApi::transportFaultReasons() {
    QFETCH(QByteArray, answer);
    QFETCH(int, ending);
    QFETCH(QString, reason);
    m_provider.setRawAnswerFor("getallsvrinfo", answer, fake::Ending(ending));
    const Json envelope = CallApi(UrlGetAllServerInfo());
    QCOMPARE(LastApiFailure(), reason);
    QCOMPARE(m_provider.requestCount(), 1);
    // An empty reason must come with the provider's own envelope, unchanged.
    if (reason.isEmpty())
        QCOMPARE(JsonText(envelope), QString(R"({"success":1,"msg":[]})"));
    else
        expectFailure(envelope);
}

QTEST_MAIN(TestCallApi)
#include "tst_callapi.moc"
