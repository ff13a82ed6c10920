// Closing the window ends the program promptly in every state: while workers
// wait on a silent provider, while the OS list loads on the user-interface
// thread (silent or trickling), and while a box is open. Where the window
// system can close the window, the close is sent as it sends it, queued behind
// whatever the program is doing.

#include <QElapsedTimer>
#include <QMessageBox>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

#include "FakeProvider.h"
#include "UiRecorder.h"
#include "api/TlsSettings.h"
#include "app/iMain.h"
#include "base/Workers.h"
#include "inventory/RefreshWorkers.h"
#include "inventory/ServerCache.h"
#include "inventory/ServerListView.h"
#include "operations/ThreadServerOperation.h"
#include "operations/iOSInstall.h"

namespace {

// The user clicks the window's close button: the request joins the window
// system's queue, as it does on a real desktop.
void CloseFromWindowSystem(QWidget* window) {
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window->windowHandle());
}

}  // namespace

class TestShutdown : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void closingWhileWorkersWaitEndsPromptly();
    void closingWhileTheOsListLoads_data();
    void closingWhileTheOsListLoads();
    void closingWhileABoxIsOpen();

private:
    void openWindow();

    std::unique_ptr<fake::FakeProvider> m_provider;
    std::unique_ptr<testsupport::TempSettings> m_settings;
    TMain* m_window = nullptr;
};

void TestShutdown::init() {
    ReopenAfterShutdownForTests();
    m_provider = std::make_unique<fake::FakeProvider>();
    QVERIFY(m_provider->start());
    testsupport::UseProvider(*m_provider);
    m_settings = std::make_unique<testsupport::TempSettings>("demo", "demo");
}

void TestShutdown::cleanup() {
    QVERIFY(WaitForWorkers(5000));
    delete m_window;
    m_window = nullptr;
    m_provider.reset();
    m_settings.reset();
    ApiTransferTimeoutMs = 30000;
    ApiRequestDeadlineMs = 60000;
}

void TestShutdown::openWindow() {
    m_window = new TMain;
    new TOSForm(m_window);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestShutdown::closingWhileWorkersWaitEndsPromptly() {
    openWindow();
    testsupport::UiRecorder recorder(m_window);

    ServerCache.append("ds1A", R"({"servertype":"ds1","id":"A"})");
    m_provider->setFault(fake::Fault::Hang);
    for (int i = 0; i < 3; ++i) StartRefreshOne("A");
    // Only once they have asked: a refresh-all clears the line they look for.
    QVERIFY(m_provider->waitForRequests(3, 10000) >= 3);
    StartRefreshAll();
    QVERIFY(m_provider->waitForRequests(4, 10000) >= 4);
    QCOMPARE(RunningWorkers(), 4);

    QElapsedTimer clock;
    clock.start();
    CloseFromWindowSystem(m_window);
    QVERIFY(testsupport::UiRecorder::waitUntil([] { return ShuttingDown(); }, 1000));
    QVERIFY(WaitForWorkers(5000));
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!m_window->isVisible());
    // Nothing the workers did after the close reached the user.
    QCOMPARE(recorder.log(), QStringList{});
}

void TestShutdown::closingWhileTheOsListLoads_data() {
    QTest::addColumn<int>("fault");
    QTest::newRow("silent") << int(fake::Fault::Hang);
    // A byte every 20 ms: never silent long enough for the time-out.
    QTest::newRow("trickling") << int(fake::Fault::Trickle);
}

void TestShutdown::closingWhileTheOsListLoads() {
    QFETCH(int, fault);
    openWindow();
    testsupport::UiRecorder recorder(m_window);
    m_window->Act_RefAllServerInfo->trigger();
    QVERIFY(recorder.waitForEntry("notice:全部服务器信息刷新完成"));
    QVERIFY(WaitForWorkers(5000));
    for (const QModelIndex& row : ServerRows(m_window->ServerList))
        if (row.data().toString() == "10234") m_window->ServerList->setCurrentIndex(row);
    recorder.clear();
    m_provider->clearRequests();
    m_provider->setFaultFor("listos", fake::Fault(fault));
    m_provider->setTrickleMs(20);

    // The close comes once the request is out, while the window waits for it.
    QElapsedTimer clock;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        if (m_provider->requestCount() < 1 || clock.isValid()) return;
        clock.start();
        CloseFromWindowSystem(m_window);
    });
    poll.start(5);
    QElapsedTimer whole;
    whole.start();
    m_window->Act_ReinstallOS->trigger();  // returns when the handler is done
    poll.stop();
    QVERIFY(clock.isValid());
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(ShuttingDown());
    QVERIFY(!m_window->isVisible());
    QVERIFY(!OSForm->isVisible());
    // No failure notice or box after the close, once the worker has ended and
    // all it handed over has run, and the request went out once.
    QVERIFY(testsupport::WaitForQuiet());
    QCOMPARE(recorder.log(), QStringList{});
    QCOMPARE(m_provider->requestCount(), 1);
}

void TestShutdown::closingWhileABoxIsOpen() {
    openWindow();
    // A command fails and its box stays open; nobody answers it. The window
    // system refuses to close a window that a modal box blocks (Qt drops that
    // request before the program sees it), so the close comes as the program's
    // own end: everything still open goes with it and the worker ends.
    m_provider->setFault(fake::Fault::HttpError);
    QElapsedTimer clock;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || clock.isValid()) return;
        clock.start();
        m_window->close();
    });
    poll.start(5);
    StartOperation("73512", "reboot");
    QVERIFY(testsupport::UiRecorder::waitUntil([&] { return clock.isValid(); }));
    QVERIFY(testsupport::UiRecorder::waitUntil([] { return ShuttingDown(); }, 1000));
    QVERIFY(WaitForWorkers(5000));
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!m_window->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(TestShutdown)
#include "tst_shutdown.moc"
