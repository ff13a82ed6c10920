// Closing the window while requests still wait on a silent provider must end
// the program promptly: requests are aborted, and no worker touches the window
// once it is going away.

#include <QElapsedTimer>
#include <QtTest>

#include "FakeProvider.h"
#include "UiRecorder.h"
#include "app/iMain.h"
#include "base/Workers.h"
#include "inventory/RefreshWorkers.h"
#include "inventory/ServerCache.h"
#include "inventory/ServerListView.h"

class TestShutdown : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void closingWhileWorkersWaitEndsPromptly();
};

void TestShutdown::closingWhileWorkersWaitEndsPromptly() {
    fake::FakeProvider provider;
    QVERIFY(provider.start());
    testsupport::UseProvider(provider);
    testsupport::TempSettings settings("demo", "demo");
    auto* window = new TMain;
    testsupport::UiRecorder recorder(window);
    window->show();

    ServerCache.append("ds1A", R"({"servertype":"ds1","id":"A"})");
    provider.setFault(fake::Fault::Hang);
    for (int i = 0; i < 3; ++i) StartRefreshOne("A");
    // Only once they have asked: a refresh-all clears the line they look for.
    QVERIFY(provider.waitForRequests(3, 10000) >= 3);
    StartRefreshAll();
    QVERIFY(provider.waitForRequests(4, 10000) >= 4);
    QCOMPARE(RunningWorkers(), 4);

    // What main() does once the window is closed.
    window->close();
    QElapsedTimer clock;
    clock.start();
    BeginShutdown();
    QVERIFY(WaitForWorkers(5000));
    QVERIFY2(clock.elapsed() < 3000, "the workers waited for the provider");
    delete window;
    QVERIFY(!Main);
    // Nothing the workers did after the close reached the user.
    QCOMPARE(recorder.log(), QStringList{});
}

QTEST_MAIN(TestShutdown)
#include "tst_shutdown.moc"
