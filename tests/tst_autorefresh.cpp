// The auto-refresh switch of the server list's menu and what a tick of its
// timer does.

#include <memory>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include "FakeProvider.h"
#include "UiRecorder.h"
#include "api/Credentials.h"
#include "app/AutoRefresh.h"
#include "app/iMain.h"
#include "base/Workers.h"

using testsupport::UiRecorder;
using testsupport::WaitForNoWorkers;

namespace {

// Menu entry text while auto-refresh is off; init checks it before every case, and switching off
// must bring it back.
const QString kStart = QStringLiteral("开始自动刷新");
// Entry text while auto-refresh is on; switching off also logs it as a notice and shows it as the
// last balloon, so one constant covers the label, the log and the balloon.
const QString kStop = QStringLiteral("停止自动刷新");
// Recorder entry that ends a tick's whole-list refresh; cases wait for it instead of sleeping, so
// a tick's completion is seen through the UI.
const QString kRefreshed = QStringLiteral("notice:全部服务器信息刷新完成");

}  // namespace

// One window, settings and recorder serve every case. init and cleanup return the switch to off
// and clear the provider's scripts and request log, so no case sees another's ticks or requests.
class TestAutoRefresh : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void switchesOnAndOff();
    void intervalFromSpinText_data();
    void intervalFromSpinText();
    void switchingOffLeavesSpinUnread();
    void tickRefreshesAll();
    void noTickRefreshWhileOneRuns();
    void tickThatRefreshesNothing_data();
    void tickThatRefreshesNothing();

private:
    void setSpinText(const QString& text);
    // Emits the timer's timeout directly instead of waiting out an interval of at least a minute,
    // so each call is one tick whether or not the timer is running.
    void tick() { QMetaObject::invokeMethod(m_window->Timer1, "timeout"); }
    // Counts only recorded requests whose act item is getallsvrinfo, so other requests the
    // provider logs do not raise it.
    int refreshAllRequests() const;
    // Until the refresh a tick started has ended for the timer's guard too.
    static bool settle() {
        // The guard is polled only once the workers are gone; a false from either wait fails the
        // QVERIFY of the caller.
        return WaitForNoWorkers() && UiRecorder::waitUntil([] { return !AutoRefreshTickRunning(); });
    }

    fake::FakeProvider m_provider;
    std::unique_ptr<testsupport::TempSettings> m_settings;
    std::unique_ptr<TMain> m_window;
    std::unique_ptr<UiRecorder> m_ui;
};

// A QVERIFY failing in initTestCase stops the whole run, so no case runs without a started
// provider.
void TestAutoRefresh::initTestCase() {
    QVERIFY(m_provider.start());
    testsupport::UseProvider(m_provider);
    m_settings = std::make_unique<testsupport::TempSettings>("demo", "demo");
    m_window = std::make_unique<TMain>();
    m_window->show();
    m_ui = std::make_unique<UiRecorder>(m_window.get());
}

void TestAutoRefresh::init() {
    m_provider.clearScripts();
    m_provider.clearRequests();
    m_ui->clear();
    // Puts the spin box back to 10 so a value typed by one case does not reach the next.
    m_window->sDecimalSpinEdit1->setValue(10);
    // Every case starts switched off, as the program does.
    QVERIFY(!AutoRefreshOn);
    QCOMPARE(m_window->N5->text(), kStart);
    QVERIFY(!m_window->Timer1->isActive());
}

void TestAutoRefresh::cleanup() {
    // Waits for any refresh a case started, then triggers the entry only if the case left it on,
    // keeping init's off check true.
    QVERIFY(settle());
    if (AutoRefreshOn) m_window->N5->trigger();
}

void TestAutoRefresh::setSpinText(const QString& text) {
    // Typed text the spin box has not (yet) turned back into a number.
    auto* edit = m_window->sDecimalSpinEdit1->findChild<QLineEdit*>();
    QVERIFY(edit);
    edit->setText(text);
    // cleanText drops surrounding blanks, hence the trimmed comparison; it proves the text reached
    // the box unconverted.
    QCOMPARE(m_window->sDecimalSpinEdit1->cleanText(), text.trimmed());
}

int TestAutoRefresh::refreshAllRequests() const {
    int n = 0;
    for (const auto& request : m_provider.requests())
        n += request.query.queryItemValue(QStringLiteral("act")) == QLatin1String("getallsvrinfo");
    return n;
}

void TestAutoRefresh::switchesOnAndOff() {
    // Looked up by object name, so the case also proves the window exposes the entry under that
    // name.
    QAction* entry = m_window->findChild<QAction*>(QStringLiteral("N5"));
    QVERIFY(entry);
    entry->trigger();
    QVERIFY(AutoRefreshOn);
    QCOMPARE(entry->text(), kStop);
    QVERIFY(m_window->Timer1->isActive());
    QCOMPARE(m_window->statusText(), QStringLiteral("自动刷新启动"));

    entry->trigger();
    QVERIFY(!AutoRefreshOn);
    QCOMPARE(entry->text(), kStart);
    QVERIFY(!m_window->Timer1->isActive());
    // Exactly two notices in order: one for switching on and one echoing the stop label.
    QCOMPARE(m_ui->log(), (QStringList{"notice:自动刷新启动", "notice:" + kStop}));
    QCOMPARE(m_ui->balloonCount(), 2);
    QCOMPARE(m_ui->lastBalloon().title, QStringLiteral("提示"));
    QCOMPARE(m_ui->lastBalloon().text, kStop);
    // Switching is local: nothing is asked of the provider.
    QCOMPARE(m_provider.requestCount(), 0);
}

// Whole numbers from 1 to 120 give their own minutes; empty text, letters, a unit suffix or a
// decimal all give 10.
void TestAutoRefresh::intervalFromSpinText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("minutes");
    QTest::newRow("lowest") << "1" << 1;
    QTest::newRow("highest") << "120" << 120;
    QTest::newRow("design value") << "10" << 10;
    QTest::newRow("seven") << "7" << 7;
    QTest::newRow("empty") << "" << 10;
    QTest::newRow("letters") << "abc" << 10;
    QTest::newRow("digits and letters") << "5m" << 10;
    QTest::newRow("decimal") << "1.5" << 10;
}

void TestAutoRefresh::intervalFromSpinText() {
    QFETCH(QString, text);
    QFETCH(int, minutes);
    setSpinText(text);
    m_window->N5->trigger();
    QVERIFY(m_window->Timer1->isActive());
    // The interval is in milliseconds: text "7" gives 7 * 60000 = 420000.
    QCOMPARE(m_window->Timer1->interval(), minutes * 60000);
}

void TestAutoRefresh::switchingOffLeavesSpinUnread() {
    setSpinText(QStringLiteral("3"));
    m_window->N5->trigger();
    QCOMPARE(m_window->Timer1->interval(), 3 * 60000);
    setSpinText(QStringLiteral("abc"));
    m_window->N5->trigger();
    // Switching off does not read the box, so "abc" leaves the 3-minute interval in place.
    QCOMPARE(m_window->Timer1->interval(), 3 * 60000);
    // Read again only on the next switching on.
    setSpinText(QStringLiteral("4"));
    m_window->N5->trigger();
    QCOMPARE(m_window->Timer1->interval(), 4 * 60000);
}

void TestAutoRefresh::tickRefreshesAll() {
    m_window->N5->trigger();
    tick();
    QVERIFY(m_ui->waitForEntry(kRefreshed));
    // One tick sends exactly one request, and that request is the whole-list refresh.
    QCOMPARE(refreshAllRequests(), 1);
    QCOMPARE(m_provider.requestCount(), 1);
}

void TestAutoRefresh::noTickRefreshWhileOneRuns() {
    m_window->N5->trigger();
    m_provider.setDelayMs(400);
    tick();
    // Waits up to 5000 ms for the first request, so the later ticks arrive while the 400 ms delay
    // holds the answer.
    QCOMPARE(m_provider.waitForRequests(1, 5000), 1);
    // The provider holds its answer: these ticks come while the refresh runs.
    for (int i = 0; i < 3; ++i) {
        tick();
        QCoreApplication::processEvents();
    }
    QVERIFY(AutoRefreshTickRunning());
    QVERIFY(m_ui->waitForEntry(kRefreshed));
    QVERIFY(settle());
    // Still one whole-list request: the three ticks during the refresh started none.
    QCOMPARE(refreshAllRequests(), 1);

    // Once it has ended, the next tick starts another.
    m_ui->clear();
    m_provider.setDelayMs(0);
    tick();
    QVERIFY(m_ui->waitForEntry(kRefreshed));
    QCOMPARE(refreshAllRequests(), 2);
}

void TestAutoRefresh::tickThatRefreshesNothing_data() {
    QTest::addColumn<bool>("switchedOn");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("switched off") << false << "demo"
                                  << "demo";
    QTest::newRow("no user") << true << ""
                             << "demo";
    QTest::newRow("no password") << true << "demo"
                                 << "";
}

void TestAutoRefresh::tickThatRefreshesNothing() {
    QFETCH(bool, switchedOn);
    QFETCH(QString, user);
    QFETCH(QString, password);

    if (switchedOn) m_window->N5->trigger();
    m_ui->clear();
    ApiUser.set(user);
    ApiPassword.set(password);
    tick();
    // No worker exists right after the tick, so nothing was started in the background.
    QCOMPARE(RunningWorkers(), 0);
    QVERIFY(testsupport::WaitForQuiet());
    // Credentials are restored before the checks, because a failing QCOMPARE returns early and
    // would leave them empty for later cases.
    ApiUser.set(QStringLiteral("demo"));
    ApiPassword.set(QStringLiteral("demo"));
    QCOMPARE(m_provider.requestCount(), 0);
    // No prompt either: a timer must not pop up boxes.
    QCOMPARE(m_ui->log(), QStringList{});
}

QTEST_MAIN(TestAutoRefresh)
#include "tst_autorefresh.moc"
