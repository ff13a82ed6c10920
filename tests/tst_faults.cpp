// Every action against every way the provider can fail: each gives the failure
// the user is told for that action, with the reason in the box's details where
// the box has them, reaches the provider once at most, and never crashes.

#include <QElapsedTimer>
#include <QTcpServer>
#include <QtTest>

#include "FakeProvider.h"
#include "UiRecorder.h"
#include "api/ApiUrls.h"
#include "api/CallApi.h"
#include "api/TlsSettings.h"
#include "app/iMain.h"
#include "base/Workers.h"
#include "inventory/ServerListView.h"
#include "operations/iOSInstall.h"

using fake::Fault;
using testsupport::UiRecorder;
using testsupport::WaitForNoWorkers;

namespace {

enum class Action { RefreshAll, RefreshOne, Reboot, ResetPassword, OsList };

// One user action: act is the request name faults are scripted for, server the id to select, log
// builds the expected log around the connect notice, and boxHasDetails says whether the failure
// box's detailed text is compared with the fault's reason.
struct ActionCase {
    Action action;
    const char* name;
    const char* act;     // what the provider sees
    const char* server;  // the row selected first; none for refresh-all
    // A function rather than a fixed list so each action can place the connect notice where it
    // logs it.
    QStringList (*log)(const QString& connectNotice);
    bool boxHasDetails;
};

const QString kConnect = QStringLiteral("notice:连接 API 出错");

// The server ids must be among the rows loadServers brings in.
const ActionCase kActions[] = {
    {Action::RefreshAll, "refresh-all", "getallsvrinfo", nullptr,
     [](const QString& c) {
         return QStringList{c, "box:api反馈错误", "notice:全部服务器信息刷新完成"};
     },
     false},
    {Action::RefreshOne, "refresh-one", "status", "10234",
     [](const QString& c) {
         return QStringList{c, "notice:操作--[刷新]失败"};
     },
     false},
    {Action::Reboot, "reboot", "reboot", "73512",
     [](const QString& c) {
         return QStringList{c, "box:操作--[重启/启动]失败！", "notice:操作--[重启/启动]失败！"};
     },
     true},
    {Action::ResetPassword, "reset password", "resetpwd", "73512",
     [](const QString& c) {
         // The reset question comes first, answered yes by queueAnswers({true}), and only then is
         // the request sent and the connect notice logged.
         return QStringList{
             "question:重置root密码需要重启服务器，\n这有可能导致未保存的数据丢失。"
             "\n\n您是否要立刻重置密码？",
             c, "box:操作--[重置root密码]失败！", "notice:操作--[重置root密码]失败！"};
     },
     true},
    {Action::OsList, "OS list", "listos", "10234",
     [](const QString& c) {
         // Here the notice comes before the box, unlike reboot and reset.
         return QStringList{c, "notice:取操作系统列表出错", "box:取操作系统列表出错，无法重装系统"};
     },
     true},
};

enum class Kind {
    Refused,
    Hang,
    DropBeforeAnswer,
    DropMidBody,
    Redirect,
    ClientError,
    ServerError,
    Empty,
    NotJson,
    NotObject,
    TooDeep,
    TooLarge
};

struct FaultCase {
    Kind kind;
    const char* name;
    const char* reason;  // the box's details
};

// Row order gives the fault index used by the data rows; each reason must equal the whole detailed
// text.
const FaultCase kFaults[] = {
    {Kind::Refused, "refused", "无法连接服务商：连接被拒绝"},
    {Kind::Hang, "hang", "服务商在 0.3 秒内没有应答"},
    {Kind::DropBeforeAnswer, "drop before the answer", "服务商在答完之前断开了连接"},
    {Kind::DropMidBody, "drop mid-body", "服务商在答完之前断开了连接"},
    {Kind::Redirect, "302", "服务商返回 HTTP 状态 302（转向别处），程序不跟随转向"},
    {Kind::ClientError, "404", "服务商返回 HTTP 状态 404"},
    {Kind::ServerError, "500", "服务商返回 HTTP 状态 500"},
    {Kind::Empty, "empty", "服务商的应答是空的"},
    {Kind::NotJson, "not JSON", "服务商的应答不是 JSON"},
    {Kind::NotObject, "not an object", "服务商的应答不是 JSON 对象"},
    {Kind::TooDeep, "too deep", "服务商的应答嵌套过深，无法读取"},
    {Kind::TooLarge, "too large", "服务商的应答过大（超过 64 KiB）"},
};

}  // namespace

class TestFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void everyActionAgainstEveryFault_data();
    void everyActionAgainstEveryFault();

private:
    void loadServers();

    // Left untouched by init, so the same provider serves every row; its scripts and requests are
    // cleared per row.
    fake::FakeProvider m_provider;
    std::unique_ptr<testsupport::TempSettings> m_settings;
    std::unique_ptr<TMain> m_window;
    std::unique_ptr<UiRecorder> m_ui;
    // ApiBaseUrl as UseProvider set it, put back after the Refused rows point elsewhere.
    QString m_endpoint;
};

// One window serves every row; only the provider, the globals and the recorder are reset between
// rows.
void TestFaults::initTestCase() {
    QVERIFY(m_provider.start());
    testsupport::UseProvider(m_provider);
    m_endpoint = ApiBaseUrl;
    m_settings = std::make_unique<testsupport::TempSettings>("demo", "demo");
    m_window = std::make_unique<TMain>();
    // Created with the window as parent, so the window's deletion also deletes it.
    new TOSForm(m_window.get());
    m_window->show();
    m_ui = std::make_unique<UiRecorder>(m_window.get());
}

void TestFaults::init() {
    m_provider.clearScripts();
    m_provider.loadDemoServers();
    ApiBaseUrl = m_endpoint;
    // Each row starts with a 300 ms transfer timeout, which is the "0.3 秒" of the hang reason, and
    // a deadline of 60000 ms.
    ApiTransferTimeoutMs = 300;
    ApiRequestDeadlineMs = 60000;
}

void TestFaults::cleanup() {
    QVERIFY(WaitForNoWorkers());
    ApiBaseUrl = m_endpoint;
    // Puts back the 96 MiB body limit after TooLarge lowered it to 64 KiB.
    ApiTransferTimeoutMs = 30000;
    ApiMaxBodyBytes = 96LL * 1024 * 1024;
}

void TestFaults::loadServers() {
    m_ui->clear();
    m_window->Act_RefAllServerInfoExecute();
    QVERIFY(m_ui->waitForEntry("notice:全部服务器信息刷新完成"));
    QVERIFY(WaitForNoWorkers());
    // The fault-free refresh must yield 12 rows, the servers the provider's demo list gives it.
    QCOMPARE(ServerRows(m_window->ServerList).size(), 12);
}

// The cross product: 5 actions × 12 faults = 60 rows, each named "action, fault".
void TestFaults::everyActionAgainstEveryFault_data() {
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("fault");
    for (int a = 0; a < int(std::size(kActions)); ++a)
        for (int f = 0; f < int(std::size(kFaults)); ++f)
            QTest::newRow(qPrintable(QString("%1, %2").arg(kActions[a].name, kFaults[f].name)))
                << a << f;
}

void TestFaults::everyActionAgainstEveryFault() {
    QFETCH(int, action);
    QFETCH(int, fault);
    const ActionCase& a = kActions[action];
    const FaultCase& f = kFaults[fault];

    // Runs before any fault is scripted, so the list always loads, even for the refresh-all rows.
    loadServers();
    // Refresh-all needs no selection; otherwise the row whose first column equals the id is made
    // current, and its absence fails the row.
    if (a.server) {
        bool selected = false;
        for (const QModelIndex& row : ServerRows(m_window->ServerList))
            if (row.data().toString() == a.server) {
                m_window->ServerList->setCurrentIndex(row);
                selected = true;
            }
        QVERIFY(selected);
    }

    const QString act = a.act;
    QTcpServer probe;
    // Each fault is scripted for this action's act only.
    switch (f.kind) {
        case Kind::Refused:
            // Nothing listens there any more.
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            SetApiEndpoint(QString("https://127.0.0.1:%1/api_v2.php").arg(probe.serverPort()));
            probe.close();
            break;
        case Kind::Hang:
            m_provider.setFaultFor(act, Fault::Hang);
            break;
        case Kind::DropBeforeAnswer:
            m_provider.setFaultFor(act, Fault::Refuse);
            break;
        case Kind::DropMidBody:
            m_provider.setFaultFor(act, Fault::DropMidBody);
            break;
        case Kind::Redirect:
            m_provider.setStatusFor(act, 302);
            break;
        case Kind::ClientError:
            m_provider.setStatusFor(act, 404);
            break;
        case Kind::ServerError:
            m_provider.setFaultFor(act, Fault::HttpError);
            break;
        case Kind::Empty:
            m_provider.setBodyFor(act, "");
            break;
        case Kind::NotJson:
            m_provider.setFaultFor(act, Fault::Garbage);
            break;
        case Kind::NotObject:
            // Valid JSON holding a proper envelope, but inside an array: only the top-level type
            // is wrong.
            m_provider.setBodyFor(act, R"([{"success":1,"msg":[]}])");
            break;
        case Kind::TooDeep:
            // 100000 opening and closing brackets inside an otherwise valid envelope; the reason
            // must name the nesting, not bad JSON.
            m_provider.setBodyFor(act, R"({"success":1,"msg":)" + QByteArray(100000, '[') +
                                           QByteArray(100000, ']') + "}");
            break;
        case Kind::TooLarge:
            // A valid envelope, but far larger than accepted.
            ApiMaxBodyBytes = 64 * 1024;
            m_provider.setStreamedBodyFor(act, R"({"success":1,"msg":[)", " ", 4 * 1024 * 1024,
                                          "]}");
            break;
    }
    // Cleared after scripting and selecting, so the request count and log cover only the action
    // below.
    m_provider.clearRequests();
    m_ui->clear();
    // The yes answer is used only by the reset question; the other actions leave it queued.
    m_ui->queueAnswers({true});

    switch (a.action) {
        case Action::RefreshAll:
            m_window->Act_RefAllServerInfoExecute();
            break;
        case Action::RefreshOne:
            m_window->Act_RefOneSvrExecute();
            break;
        case Action::Reboot:
            m_window->Menu_rebootClick();
            break;
        case Action::ResetPassword:
            m_window->Act_ReSetRootPwdExecute();
            break;
        case Action::OsList:
            m_window->Act_ReinstallOSExecute();
            break;
    }
    const QStringList expected = a.log(kConnect);
    // Waits for as many entries as expected, e.g. 4 for the password reset.
    QVERIFY(m_ui->waitForCount(int(expected.size())));
    // A resend goes out from the worker, or from a worker that what it handed
    // back starts: once all of that has run, it would have been counted.
    QVERIFY(testsupport::WaitForQuiet());
    QCOMPARE(m_ui->log(), expected);
    // One request at most: a failure must not be retried.
    QCOMPARE(m_provider.requestCount(), f.kind == Kind::Refused ? 0 : 1);
    if (a.boxHasDetails) {
        // The question before a reset has no details; the failure box has the reason.
        QStringList details{f.reason};
        // The question also records an entry with empty details, so the expected list is an empty
        // string followed by the reason.
        if (a.action == Action::ResetPassword) details.prepend(QString());
        QCOMPARE(m_ui->details(), details);
    }
    // Nothing shown names the password or the address.
    for (const QString& shown : m_ui->log() + m_ui->details())
        QVERIFY2(!shown.contains("pwd") && !shown.contains("127.0.0.1"), qPrintable(shown));
}

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
