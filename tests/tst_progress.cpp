// Work in progress is visible: the busy indicator of a refresh-all and the mark
// of a server whose command or refresh is still waiting for the provider.

#include <memory>

#include <QAction>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

#include "FakeProvider.h"
#include "ListDriver.h"
#include "UiRecorder.h"
#include "app/iMain.h"
#include "base/StatusImages.h"
#include "base/WorkInProgress.h"
#include "inventory/ServerCache.h"
#include "inventory/ServerListView.h"

using testsupport::UiRecorder;

// Each test gets a fresh main window and recorder from init(), while the provider and the
// temporary settings live for the whole run.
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
    void statusTooltips();
    void emptyListSaysWhatToDo();

private:
    // Started once in initTestCase(); init() clears its scripts and delay so that no fault, body
    // or slowness leaks from one test into the next.
    fake::FakeProvider m_provider;
    // Built with the same user and password as the provider's account, so the window's requests
    // match that account.
    std::unique_ptr<testsupport::TempSettings> m_settings;
    std::unique_ptr<TMain> m_window;
    std::unique_ptr<UiRecorder> m_ui;
};

// The provider has to be running before UseProvider points the application at it, and the account
// is set before the settings that carry it are created.
void TestProgress::initTestCase() {
    QVERIFY(m_provider.start());
    testsupport::UseProvider(m_provider);
    m_provider.setAccount("user", "pass");
    m_settings = std::make_unique<testsupport::TempSettings>("user", "pass");
}

// A window shown and exposed is needed because several tests check isVisible(), which is false for
// widgets of a hidden window.
void TestProgress::init() {
    m_provider.clearScripts();
    m_provider.setDelayMs(0);
    m_window = std::make_unique<TMain>();
    m_ui = std::make_unique<UiRecorder>(m_window.get());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// The delay goes back to zero first so that pending answers arrive quickly and WaitForNoWorkers
// can succeed. The recorder is released before the window it was built on. Clearing the cache
// leaves the next window an empty list.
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
    // 400 ms keeps the answer pending long enough to see the indicator both before and after the
    // request reaches the provider.
    m_provider.setDelayMs(400);
    m_window->Act_RefAllServerInfo->trigger();
    // The indicator shows as soon as trigger() returns, before any request has been served.
    QVERIFY(busy->isVisible());
    QCOMPARE(busy->maximum(), 0);  // busy, not a count
    QVERIFY(m_provider.waitForRequests(1, 5000) == 1);
    QVERIFY(busy->isVisible());  // still waiting for the answer
    QVERIFY(m_ui->waitForEntry("notice:全部服务器信息刷新完成"));
    // QTRY because hiding may happen a few event-loop turns after the notice is logged.
    QTRY_VERIFY(!busy->isVisible());
    QVERIFY(!testsupport::ShownColumn(m_window->ServerList, 0).isEmpty());
}

void TestProgress::busyIndicatorGoesAfterAFailure() {
    // Even when the provider answers with an HTTP error, the refresh-all still ends with the
    // completion notice, and the indicator must hide.
    m_provider.setFault(fake::Fault::HttpError);
    m_window->Act_RefAllServerInfo->trigger();
    QVERIFY(m_window->RefreshProgress->isVisible());
    QVERIFY(m_ui->waitForEntry("notice:全部服务器信息刷新完成"));
    QTRY_VERIFY(!m_window->RefreshProgress->isVisible());
}

// Each row gives the action's objectName, the label that WorkInProgress should report for the
// server, and the success notice that ends the work.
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
    // A full refresh fills the list with servers to click, and waiting for no workers ensures that
    // nothing from it still holds a mark.
    m_window->Act_RefAllServerInfo->trigger();
    QVERIFY(m_ui->waitForEntry("notice:全部服务器信息刷新完成"));
    QVERIFY(testsupport::WaitForNoWorkers());
    // value(1) takes the second shown id. QStringList::value gives an empty string when there are
    // fewer than two rows.
    const QString id = testsupport::ShownColumn(m_window->ServerList, 0).value(1);
    QVERIFY(testsupport::ClickServer(*m_window, id));

    m_provider.setDelayMs(400);
    // Clearing the requests makes waitForRequests(1) count only the request sent by the action.
    m_provider.clearRequests();
    m_window->findChild<QAction*>(entry)->trigger();
    // The status cell: a busy image and what runs, while the answer is pending.
    const QModelIndex status =
        testsupport::ServerIndex(m_window->ServerList, id).siblingAtColumn(4);
    // Icons are compared by cacheKey, which copies of one QIcon share.
    const qint64 busyKey = BusyIcon().cacheKey();
    // The mark is already set when trigger() returns. It is checked again once the request has
    // reached the provider, while the answer is still delayed.
    QCOMPARE(Work().serverWork(id), label);
    QVERIFY(m_provider.waitForRequests(1, 5000) == 1);
    QCOMPARE(Work().serverWork(id), label);
    QCOMPARE(status.data(Qt::ToolTipRole).toString(), "操作中：" + label);
    QCOMPARE(status.data(Qt::DecorationRole).value<QIcon>().cacheKey(), busyKey);
    QVERIFY(m_ui->waitForEntry(notice));
    // The mark may clear only after the notice, hence QTRY.
    QTRY_COMPARE(Work().serverWork(id), QString());
    QVERIFY(!Work().anyServerWork());
    const QModelIndex after = testsupport::ServerIndex(m_window->ServerList, id).siblingAtColumn(4);
    QVERIFY(after.data(Qt::DecorationRole).value<QIcon>().cacheKey() != busyKey);
    QVERIFY(!after.data(Qt::ToolTipRole).toString().startsWith("操作中"));
}

// Each begin returns a token and refreshingAll() stays true until every open token has ended.
// refreshAllChanged fires only on the off-to-on and on-to-off transitions, so two begins and two
// ends (one repeated) give exactly 2 signals.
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

    // Labels stack per server id: the newest open one shows, ending it reveals the older label,
    // and ending all of them leaves an empty string.
    const int x = work.beginServerWork("7", "启动");
    const int y = work.beginServerWork("7", "关闭");
    QCOMPARE(work.serverWork("7"), QString("关闭"));
    work.end(y);
    QCOMPARE(work.serverWork("7"), QString("启动"));
    work.end(x);
    QCOMPARE(work.serverWork("7"), QString());
}

// The three records cover "active" as "1", as "0" and absent, which map to the tooltips and to
// StatusIcon indexes 0, 1 and 2.
void TestProgress::statusTooltips() {
    ServerCache.clear();
    ServerCache.append("ds11", R"({"servertype":"ds1","id":"1","active":"1"})");
    ServerCache.append("ds12", R"({"servertype":"ds1","id":"2","active":"0"})");
    ServerCache.append("ds13", R"({"servertype":"ds1","id":"3"})");
    RebuildServerList();
    const struct {
        const char* id;
        const char* tip;
        int image;
    } expected[] = {{"1", "运行中", 0}, {"2", "未运行", 1}, {"3", "无状态信息", 2}};
    for (const auto& e : expected) {
        const QModelIndex status =
            testsupport::ServerIndex(m_window->ServerList, e.id).siblingAtColumn(4);
        QCOMPARE(status.data(Qt::ToolTipRole).toString(), QString(e.tip));
        QCOMPARE(status.data(Qt::DecorationRole).value<QIcon>().cacheKey(),
                 StatusIcon(e.image).cacheKey());
    }
}

// The empty list's text has three states: a hint to refresh, a refreshing text while a refresh-all
// runs, and a pointer to the settings page when the account is missing.
void TestProgress::emptyListSaysWhatToDo() {
    ServerListView* list = m_window->ServerList;
    QCOMPARE(list->emptyText(), QString("按 F5 或右键选择“立刻刷新全部”加载服务器"));
    QVERIFY(!list->showsServers());

    // While a refresh-all runs, the emptied list says so.
    m_provider.setDelayMs(400);
    m_window->Act_RefAllServerInfo->trigger();
    QVERIFY(m_provider.waitForRequests(1, 5000) >= 1);
    QCOMPARE(list->emptyText(), QString("正在刷新…"));
    QVERIFY(!list->showsServers());
    QVERIFY(m_ui->waitForEntry("notice:全部服务器信息刷新完成"));
    QVERIFY(testsupport::WaitForNoWorkers());
    QVERIFY(list->showsServers());

    // Without an account the list says where to enter it.
    m_window->Edt_Usr->clear();
    m_window->sButton2->click();
    QVERIFY(m_ui->waitForEntry("notice:配置已经保存"));
    ServerCache.clear();
    RebuildServerList();
    QCOMPARE(list->emptyText(), QString("请先在“配置”页填写账号和密码"));
    // After the user is restored and saved, the hint is checked straight after click() with no
    // wait for the saved notice.
    m_window->Edt_Usr->setText("user");
    m_window->sButton2->click();
    QCOMPARE(list->emptyText(), QString("按 F5 或右键选择“立刻刷新全部”加载服务器"));
}

QTEST_MAIN(TestProgress)
#include "tst_progress.moc"
