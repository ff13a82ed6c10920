// Work in progress is visible: the busy indicator of a refresh-all and the mark
// of a server whose command or refresh is still waiting for the provider.

#include <memory>

#include <QAction>
#include <QProgressBar>
#include <QTreeView>
#include <QtTest>

#include "FakeProvider.h"
#include "ListDriver.h"
#include "UiRecorder.h"
#include "app/iMain.h"
#include "base/WorkInProgress.h"
#include "inventory/ServerCache.h"

using testsupport::UiRecorder;

class TestProgress : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void busyIndicatorWhileRefreshingAll();
    void busyIndicatorGoesAfterAFailure();
    void serverMarkedWhileItsWorkRuns_data();
    void serverMarkedWhileItsWorkRuns();
    void tokensEndOnceAndNewestLabelWins();

private:
    fake::FakeProvider m_provider;
    std::unique_ptr<testsupport::TempSettings> m_settings;
    std::unique_ptr<TMain> m_window;
    std::unique_ptr<UiRecorder> m_ui;
};

void TestProgress::initTestCase() {
    QVERIFY(m_provider.start());
    testsupport::UseProvider(m_provider);
    m_provider.setAccount("user", "pass");
    m_settings = std::make_unique<testsupport::TempSettings>("user", "pass");
}

void TestProgress::init() {
    m_provider.clearScripts();
    m_provider.setDelayMs(0);
    m_window = std::make_unique<TMain>();
    m_ui = std::make_unique<UiRecorder>(m_window.get());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestProgress::cleanup() {
    m_provider.setDelayMs(0);
    QVERIFY(testsupport::WaitForNoWorkers());
    m_ui.reset();
    m_window.reset();
    ServerCache.clear();
}

void TestProgress::busyIndicatorWhileRefreshingAll() {
    QProgressBar* busy = m_window->RefreshProgress;
    QCOMPARE(busy->accessibleName(), QString("正在刷新"));
    QVERIFY(!busy->isVisible());
    m_provider.setDelayMs(400);
    m_window->Act_RefAllServerInfo->trigger();
    QVERIFY(busy->isVisible());
    QCOMPARE(busy->maximum(), 0);  // busy, not a count
    QVERIFY(m_provider.waitForRequests(1, 5000) == 1);
    QVERIFY(busy->isVisible());  // still waiting for the answer
    QVERIFY(m_ui->waitForEntry("notice:全部服务器信息刷新完成"));
    QTRY_VERIFY(!busy->isVisible());
    QVERIFY(!testsupport::ShownColumn(m_window->ServerList, 0).isEmpty());
}

void TestProgress::busyIndicatorGoesAfterAFailure() {
    m_provider.setFault(fake::Fault::HttpError);
    m_window->Act_RefAllServerInfo->trigger();
    QVERIFY(m_window->RefreshProgress->isVisible());
    QVERIFY(m_ui->waitForEntry("notice:全部服务器信息刷新完成"));
    QTRY_VERIFY(!m_window->RefreshProgress->isVisible());
}

void TestProgress::serverMarkedWhileItsWorkRuns_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("notice");
    QTest::newRow("refresh") << "Menu_refresh"
                             << "刷新"
                             << "notice:操作--[刷新]成功";
    QTest::newRow("reboot") << "Menu_reboot"
                            << "重启/启动"
                            << "notice:操作--[重启/启动]成功";
}

void TestProgress::serverMarkedWhileItsWorkRuns() {
    QFETCH(QString, entry);
    QFETCH(QString, label);
    QFETCH(QString, notice);
    m_window->Act_RefAllServerInfo->trigger();
    QVERIFY(m_ui->waitForEntry("notice:全部服务器信息刷新完成"));
    QVERIFY(testsupport::WaitForNoWorkers());
    const QString id = testsupport::ShownColumn(m_window->ServerList, 0).value(1);
    QVERIFY(testsupport::ClickServer(*m_window, id));

    m_provider.setDelayMs(400);
    m_provider.clearRequests();
    m_window->findChild<QAction*>(entry)->trigger();
    QCOMPARE(Work().serverWork(id), label);
    QVERIFY(m_provider.waitForRequests(1, 5000) == 1);
    QCOMPARE(Work().serverWork(id), label);
    QVERIFY(m_ui->waitForEntry(notice));
    QTRY_COMPARE(Work().serverWork(id), QString());
    QVERIFY(!Work().anyServerWork());
}

void TestProgress::tokensEndOnceAndNewestLabelWins() {
    WorkInProgress& work = Work();
    QSignalSpy all(&work, &WorkInProgress::refreshAllChanged);
    const int a = work.beginRefreshAll();
    const int b = work.beginRefreshAll();
    work.end(a);
    work.end(a);  // a second end of one token changes nothing
    QVERIFY(work.refreshingAll());
    work.end(b);
    QVERIFY(!work.refreshingAll());
    QCOMPARE(all.size(), 2);  // on, then off

    const int x = work.beginServerWork("7", "启动");
    const int y = work.beginServerWork("7", "关闭");
    QCOMPARE(work.serverWork("7"), QString("关闭"));
    work.end(y);
    QCOMPARE(work.serverWork("7"), QString("启动"));
    work.end(x);
    QCOMPARE(work.serverWork("7"), QString());
}

QTEST_MAIN(TestProgress)
#include "tst_progress.moc"
