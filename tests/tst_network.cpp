// The exchange on a real network's terms, against the fake provider over HTTPS on
// loopback: compressed answers of every coding the client offers, a slow but
// steady link (a rate-limited relay), silence, a compression bomb, CONNECT
// proxies named by the environment or by the settings, and cancel and close in
// the middle of a slow transfer.

#include <atomic>
#include <memory>

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QThread>
#include <QToolButton>
#include <QtTest>

#include "Compression.h"
#include "FakeProvider.h"
#include "TcpRelay.h"
#include "UiRecorder.h"
#include "api/ApiUrls.h"
#include "api/CallApi.h"
#include "api/Credentials.h"
#include "api/TlsSettings.h"
#include "app/iMain.h"
#include "base/WorkInProgress.h"
#include "base/Workers.h"
#include "inventory/ServerAnswer.h"

using fake::Fault;
using fake::TcpRelay;
using testsupport::UiRecorder;

namespace {

// AddressSanitizer and ThreadSanitizer keep freed memory aside and shadow what
// is in use, so a peak of resident memory says little under them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizedMemory = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitizedMemory = true;
#else
constexpr bool kSanitizedMemory = false;
#endif
#else
constexpr bool kSanitizedMemory = false;
#endif

// Reads the server list as the refresh does: piece by piece while it arrives.
struct StreamedList {
    ServerListAnswer answer;
    ApiOutcome outcome = ApiOutcome::Failed;
};

StreamedList ReadListStreaming(const std::atomic<bool>* cancel = nullptr) {
    StreamedList result;
    ReftimeClock clock;
    ServerListReader reader(clock);
    const ApiStream stream{[&](const char* data, size_t size) { return reader.feed(data, size); },
                           [&] {
                               result.answer = reader.finish();
                               return reader.failure();
                           }};
    result.outcome = CallApiStreaming(UrlGetAllServerInfo(), stream, cancel);
    return result;
}

qint64 StatusKiB(const char* field) {
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ')[0].toLongLong();
    return -1;
}

// The peak resident size starts afresh from the current one.
void ResetPeakMemory() {
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly)) file.write("5");
}

// How soon a cancel or the program's close stops a transfer that is still
// receiving. The transfer looks at both every 50 ms: 20 runs next to a build
// on two cores stopped within 8-56 ms (a close within 0-17 ms). A transfer that
// did not stop would run on for the minute the answer takes, or until 30 s of
// silence.
constexpr qint64 kStopWithinMs = 1000;

// A list answer of exactly `total` bytes: the same record repeated.
struct SteadyList {
    QByteArray prefix = R"({"success":1,"msg":[)";
    QByteArray record = R"({"servertype":"vs1","id":"1","name":"slow-line","ipaddress":"10.0.0.1"},)";
    QByteArray suffix = R"({"servertype":"vs1","id":"2"}]})";
    qint64 records = 0;
    qint64 total() const { return prefix.size() + records * record.size() + suffix.size(); }
};

class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const QByteArray& value) : m_name(name) {
        m_had = qEnvironmentVariableIsSet(name);
        m_old = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvironmentVariable() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had = false;
    QByteArray m_old;
};

}  // namespace

class TestNetwork : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void compressedAnswersAreRead_data();
    void compressedAnswersAreRead();
    void slowSteadyAnswerCompletes();
    void silenceFails();
    void compressionBombIsRefused_data();
    void compressionBombIsRefused();
    void proxies_data();
    void proxies();
    void cancelDuringSlowRefresh();
    void closeDuringSlowTransfer();

private:
    // A list of 20,000 records answered through a 20 KB/s line: still arriving
    // for over a minute. The line lives as long as the result.
    std::unique_ptr<TcpRelay> slowLongList();
    // Waits until the request for the slow list has arrived and its answer is
    // coming down the line.
    bool waitIntoTheAnswer(const TcpRelay& line, int requests);

    fake::FakeProvider m_provider;
    std::unique_ptr<testsupport::TempSettings> m_settings;
    QString m_endpoint;
    const qint64 m_maxBody = ApiMaxBodyBytes;
};

void TestNetwork::initTestCase() {
    QVERIFY(m_provider.start());
    testsupport::UseProvider(m_provider);
    m_endpoint = ApiBaseUrl;
    m_settings = std::make_unique<testsupport::TempSettings>("demo", "demo");
    // No proxy of the machine running the tests may get in the way.
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy",
                             "NO_PROXY", "http_proxy", "HTTP_PROXY"})
        qunsetenv(name);
}

void TestNetwork::cleanupTestCase() { m_settings.reset(); }

void TestNetwork::init() {
    m_provider.clearScripts();
    m_provider.clearRequests();
    m_provider.loadDemoServers();
    ApiBaseUrl = m_endpoint;
    ApiUser.set("demo");
    ApiPassword.set("demo");
    ApiProxy.set({});
    ApiTransferTimeoutMs = 30000;
    ApiRequestDeadlineMs = 60000;
    ApiMaxBodyBytes = m_maxBody;
}

void TestNetwork::cleanup() {
    QVERIFY(testsupport::WaitForNoWorkers());
    ApiProxy.set({});
}

std::unique_ptr<TcpRelay> TestNetwork::slowLongList() {
    SteadyList list;
    list.records = 20000;
    m_provider.setStreamedBodyFor("getallsvrinfo", list.prefix, list.record, list.total(),
                                  list.suffix);
    auto line = std::make_unique<TcpRelay>(TcpRelay::Mode::Forward, m_provider.port());
    line->setRate(20 * 1000);
    if (!line->start()) return nullptr;
    SetApiEndpoint(QStringLiteral("https://127.0.0.1:%1/api_v2.php").arg(line->port()));
    return line;
}

bool TestNetwork::waitIntoTheAnswer(const TcpRelay& line, int requests) {
    if (m_provider.waitForRequests(requests, 5000) != requests) return false;
    // Past the request only the session tickets and the answer's head (well
    // under 1 KB together) come before the body: 4 KB more is the body flowing.
    const qint64 from = line.bytesToClients();
    return UiRecorder::waitUntil([&] { return line.bytesToClients() >= from + 4096; }, 5000);
}

void TestNetwork::compressedAnswersAreRead_data() {
    QTest::addColumn<QByteArray>("encoding");
    for (const char* encoding : {"gzip", "deflate", "br", "zstd"}) QTest::newRow(encoding) << QByteArray(encoding);
}

void TestNetwork::compressedAnswersAreRead() {
    QFETCH(QByteArray, encoding);
    m_provider.generateServers(3000);
    m_provider.setContentEncoding(encoding);

    // Read whole into a tree (a command's answer) ...
    const Json all = CallApi(UrlGetAllServerInfo(), ApiMaxBodyBytes);
    QVERIFY2(LastApiFailure().isEmpty(), qPrintable(LastApiFailure()));
    QCOMPARE(m_provider.lastContentEncoding(), encoding);
    QCOMPARE(all["msg"].size(), size_t(3000));
    QCOMPARE(all["msg"], m_provider.servers());
    // ... and streamed into rows, as the refresh reads it.
    const StreamedList streamed = ReadListStreaming();
    QCOMPARE(int(streamed.outcome), int(ApiOutcome::Succeeded));
    QCOMPARE(m_provider.lastContentEncoding(), encoding);
    QCOMPARE(streamed.answer.table.count(), 3000);

    const QList<fake::Request> requests = m_provider.requests();
    QCOMPARE(requests.size(), 2);
    for (const fake::Request& request : requests)
        QVERIFY2(request.acceptEncoding.contains(encoding), request.acceptEncoding.constData());
}

void TestNetwork::slowSteadyAnswerCompletes() {
    // About 800 KB through a 12 KB/s line: over a minute, far past any fixed
    // deadline, and never silent for long. It must be waited for.
    SteadyList list;
    list.records = (800 * 1000 - list.prefix.size() - list.suffix.size()) / list.record.size();
    m_provider.setStreamedBodyFor("getallsvrinfo", list.prefix, list.record, list.total(),
                                  list.suffix);
    TcpRelay line(TcpRelay::Mode::Forward, m_provider.port());
    line.setRate(12 * 1000);
    QVERIFY(line.start());
    SetApiEndpoint(QStringLiteral("https://127.0.0.1:%1/api_v2.php").arg(line.port()));

    QElapsedTimer clock;
    clock.start();
    const StreamedList streamed = ReadListStreaming();
    QVERIFY2(LastApiFailure().isEmpty(), qPrintable(LastApiFailure()));
    QCOMPARE(int(streamed.outcome), int(ApiOutcome::Succeeded));
    QCOMPARE(streamed.answer.table.count(), int(list.records + 1));
    QVERIFY2(clock.elapsed() > 60000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(m_provider.requestCount(), 1);
}

void TestNetwork::silenceFails() {
    // The real limit, not a shortened one: 30 s without a byte.
    QCOMPARE(ApiTransferTimeoutMs, 30000);
    m_provider.setFaultFor("getallsvrinfo", Fault::Hang);
    QElapsedTimer clock;
    clock.start();
    const StreamedList streamed = ReadListStreaming();
    QCOMPARE(int(streamed.outcome), int(ApiOutcome::Failed));
    QCOMPARE(LastApiFailure(), QStringLiteral("服务商在 30 秒内没有应答"));
    QVERIFY2(clock.elapsed() >= 30000 && clock.elapsed() < 32000,
             qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(m_provider.requestCount(), 1);
}

void TestNetwork::compressionBombIsRefused_data() {
    QTest::addColumn<bool>("streamed");
    QTest::newRow("read whole (8 MB cap)") << false;
    QTest::newRow("the server list, streamed (cap lowered to 16 MB)") << true;
}

void TestNetwork::compressionBombIsRefused() {
    QFETCH(bool, streamed);
    // 400 MB of blanks inside a string, about 400 KB on the wire.
    const QByteArray bomb = fake::gzipBomb(R"({"success":1,"msg":")", ' ', 400LL << 20);
    QVERIFY(bomb.size() < 1 << 20);
    m_provider.setEncodedBodyFor("getallsvrinfo", "gzip", bomb);
    if (streamed) ApiMaxBodyBytes = 16LL << 20;

    ResetPeakMemory();
    const qint64 before = StatusKiB("VmRSS:");
    if (streamed) {
        const StreamedList list = ReadListStreaming();
        QCOMPARE(int(list.outcome), int(ApiOutcome::Failed));
        QCOMPARE(LastApiFailure(), QStringLiteral("服务商的应答过大（超过 16 MiB）"));
    } else {
        const Json answer = CallApi(UrlGetAllServerInfo());
        QCOMPARE(answer["success"], Json(0));
        QCOMPARE(LastApiFailure(), QStringLiteral("服务商的应答过大（超过 8 MiB）"));
    }
    const qint64 peakGrowthMiB = (StatusKiB("VmHWM:") - before) / 1024;
    // What was unpacked up to the cap, and a little more; never the 400 MB.
    qInfo("peak growth %lld MiB", peakGrowthMiB);
    // (Under a sanitizer only the loose bound holds.)
    QVERIFY2(peakGrowthMiB < (kSanitizedMemory ? 200 : streamed ? 48 : 40),
             qPrintable(QString::number(peakGrowthMiB)));
}

void TestNetwork::proxies_data() {
    QTest::addColumn<QByteArray>("httpsProxy");  // "relay": the test's proxy
    QTest::addColumn<QByteArray>("allProxy");
    QTest::addColumn<QByteArray>("noProxy");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("refuseStatus");
    QTest::addColumn<int>("tunnels");
    QTest::addColumn<QString>("failure");  // empty: the request succeeds
    const QByteArray none;
    QTest::newRow("https_proxy") << QByteArray("relay") << none << none << "" << 0 << 1 << "";
    QTest::newRow("all_proxy") << none << QByteArray("relay") << none << "" << 0 << 1 << "";
    QTest::newRow("no_proxy names the provider")
        << QByteArray("relay") << none << QByteArray("example.org,127.0.0.1") << "" << 0 << 0
        << "";
    QTest::newRow("the settings' proxy") << none << none << none << "relay" << 0 << 1 << "";
    QTest::newRow("the settings' proxy wins over the environment's")
        << QByteArray("http://127.0.0.1:9") << none << none << "relay" << 0 << 1 << "";
    // The user named it for this account: no_proxy of the environment does not
    // go around it.
    QTest::newRow("the settings' proxy wins over no_proxy")
        << none << none << QByteArray("127.0.0.1") << "relay" << 0 << 1 << "";
    QTest::newRow("the settings' proxy wins over no_proxy=*")
        << none << none << QByteArray("*") << "relay" << 0 << 1 << "";
    QTest::newRow("a proxy that refuses the tunnel")
        << none << none << none << "relay" << 403 << 0
        << "代理服务器拒绝了连接（HTTP 状态 403）";
    QTest::newRow("a proxy nobody answers at")
        << none << none << none << "dead" << 0 << 0 << "无法连接代理服务器：连接被拒绝";
    // A label longer than 63 characters is refused by the resolver itself:
    // the lookup fails at once, without asking any name server.
    const QString nowhere = QString(64, 'x') + ".invalid";
    for (const char* scheme : {"http", "socks5", "socks5h", "socks4"})
        QTest::newRow(qPrintable(QString("a %1 proxy whose host cannot be found").arg(scheme)))
            << none << none << none << QString("%1://%2:1080").arg(scheme, nowhere) << 0 << 0
            << "无法连接代理服务器：找不到代理服务器的主机";
    QTest::newRow("a SOCKS proxy from the environment whose host cannot be found")
        << QByteArray("socks5h://" + nowhere.toLatin1() + ":1080") << none << none << "" << 0
        << 0 << "无法连接代理服务器：找不到代理服务器的主机";
}

void TestNetwork::proxies() {
    QFETCH(QByteArray, httpsProxy);
    QFETCH(QByteArray, allProxy);
    QFETCH(QByteArray, noProxy);
    QFETCH(QString, setting);
    QFETCH(int, refuseStatus);
    QFETCH(int, tunnels);
    QFETCH(QString, failure);

    TcpRelay proxy(TcpRelay::Mode::ConnectProxy);
    proxy.setRefuseStatus(refuseStatus);
    QVERIFY(proxy.start());
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const QString dead = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    const auto named = [&](const QByteArray& value) {
        return value == "relay" ? proxy.url().toUtf8() : value;
    };
    EnvironmentVariable https("https_proxy", named(httpsProxy));
    EnvironmentVariable all("all_proxy", named(allProxy));
    EnvironmentVariable direct("no_proxy", noProxy);
    ApiProxy.set(setting == "relay" ? proxy.url() : setting == "dead" ? dead : setting);

    const Json answer = CallApi(UrlGetAllServerInfo());
    QCOMPARE(LastApiFailure(), failure);
    QCOMPARE(answer["success"], Json(failure.isEmpty() ? 1 : 0));
    QCOMPARE(proxy.connections(), tunnels);
    QCOMPARE(m_provider.requestCount(), failure.isEmpty() ? 1 : 0);
}

void TestNetwork::cancelDuringSlowRefresh() {
    // A refresh-all over a 20 KB/s line, given up from the status bar.
    const auto line = slowLongList();
    QVERIFY(line);

    TMain window;
    window.show();
    UiRecorder ui(&window);
    auto* cancel = window.findChild<QToolButton*>("CancelRefresh");
    QVERIFY(cancel);
    QVERIFY(!cancel->isVisibleTo(&window));
    window.Act_RefAllServerInfoExecute();
    QVERIFY(cancel->isVisibleTo(&window));
    QVERIFY(waitIntoTheAnswer(*line, 1));
    QVERIFY(Work().refreshingAll());

    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(UiRecorder::waitUntil([] { return !Work().refreshingAll(); }, 3000));
    QVERIFY2(clock.elapsed() < kStopWithinMs, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(ui.waitForEntry("notice:已取消刷新全部服务器信息"));
    QVERIFY(testsupport::WaitForNoWorkers());
    // No box, and no word of an API error: the user gave it up.
    QCOMPARE(ui.log(), QStringList{"notice:已取消刷新全部服务器信息"});
    QVERIFY(!cancel->isVisibleTo(&window));
    QCOMPARE(m_provider.requestCount(), 1);

    // Esc on the list does the same.
    ui.clear();
    window.Act_RefAllServerInfoExecute();
    QVERIFY(waitIntoTheAnswer(*line, 2));
    window.ServerList->setFocus();
    clock.restart();
    QTest::keyClick(window.ServerList, Qt::Key_Escape);
    QVERIFY(UiRecorder::waitUntil([] { return !Work().refreshingAll(); }, 3000));
    QVERIFY2(clock.elapsed() < kStopWithinMs, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(ui.waitForEntry("notice:已取消刷新全部服务器信息"));
}

void TestNetwork::closeDuringSlowTransfer() {
    const auto line = slowLongList();
    QVERIFY(line);

    std::atomic<bool> ended{false};
    std::unique_ptr<QThread> worker(QThread::create([&] {
        ReadListStreaming();
        ended = true;
    }));
    worker->start();
    QVERIFY(waitIntoTheAnswer(*line, 1));
    QVERIFY(!ended);
    QElapsedTimer clock;
    clock.start();
    BeginShutdown();
    QVERIFY(worker->wait(3000));
    QVERIFY2(clock.elapsed() < kStopWithinMs, qPrintable(QString::number(clock.elapsed())));
    ReopenAfterShutdownForTests();
}

QTEST_MAIN(TestNetwork)
#include "tst_network.moc"
