// The desktop notification sender against a notification service on a
// private session bus: what each notification carries, that clicking one of
// its own is told and nothing else is, and that a bus without the service
// fails without holding anything up.

#include <QtTest>

#include "NotificationService.h"
#include "PrivateBus.h"
#include "base/DesktopNotifier.h"

// Drives DesktopNotifier against a NotificationService on a private bus. initTestCase must run
// first: it starts the bus, opens the connections "service" and "program", and registers the
// service on the first of them. Every test then makes notifiers on "program", so their calls reach
// the service over the same bus.
class TestNotifications : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void notificationCarriesTheProgramAndTheText();
    void onlyItsOwnDefaultActionActivates_data();
    void onlyItsOwnDefaultActionActivates();
    void aBusWithoutTheServiceFails();

private:
    // Started once and shared by all the tests; a connection's name is how both the service and
    // each notifier pick their side of the bus.
    PrivateBus m_bus;
    // Records every call made to it, and can invoke an action on a notification id or close one,
    // so tests can act as the user.
    NotificationService m_service;
};

void TestNotifications::initTestCase() {
    QVERIFY2(m_bus.start(), qPrintable(m_bus.why()));
    QVERIFY2(m_bus.connect(QStringLiteral("service")), qPrintable(m_bus.why()));
    QVERIFY2(m_bus.connect(QStringLiteral("program")), qPrintable(m_bus.why()));
    QVERIFY(m_service.registerOn(QStringLiteral("service")));
}

// The service's call list keeps calls from earlier tests, so the wait is for one call past the
// count taken before sending, not for a fixed count.
void TestNotifications::notificationCarriesTheProgramAndTheText() {
    DesktopNotifier notifier(QStringLiteral("program"));
    QSignalSpy shown(&notifier, &DesktopNotifier::shown);
    QSignalSpy failed(&notifier, &DesktopNotifier::failed);
    const int before = int(m_service.calls().size());
    notifier.notify(QStringLiteral("服务器状态改变"),
                    QStringLiteral("服务器 web1（2001）已停止运行\n另有 2 台服务器状态改变"));
    QVERIFY(m_service.waitForCalls(before + 1));
    const NotifyCall& call = m_service.calls().last();
    QCOMPARE(call.appName, QStringLiteral("quorvane"));
    QCOMPARE(call.appIcon, QStringLiteral("quorvane"));
    QCOMPARE(call.summary, QStringLiteral("服务器状态改变"));
    QCOMPARE(call.body, QStringLiteral("服务器 web1（2001）已停止运行\n另有 2 台服务器状态改变"));
    // A replaces id of 0 asks for a new notification rather than replacing an earlier one.
    QCOMPARE(call.replacesId, 0u);
    // Actions come as key and label pairs, so two entries mean exactly one action, whose key is
    // "default".
    QCOMPARE(call.actions.size(), 2);
    QCOMPARE(call.actions.first(), QStringLiteral("default"));
    QCOMPARE(call.hints.value(QStringLiteral("desktop-entry")).toString(),
             QStringLiteral("quorvane"));
    // -1 leaves the expiry to the notification server.
    QCOMPARE(call.expireTimeout, -1);
    // The shown signal may already have come in while waitForCalls ran the event loop; a wait that
    // times out is still accepted if the spy holds it.
    QVERIFY(shown.wait(10000) || shown.size() == 1);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().first().toUInt(), call.id);
    QVERIFY(failed.isEmpty());
    QVERIFY(!notifier.pending());
}

void TestNotifications::onlyItsOwnDefaultActionActivates_data() {
    QTest::addColumn<bool>("ours");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("activates");
    QTest::newRow("its own, clicked") << true << "default" << true;
    QTest::newRow("its own, another action") << true << "snooze" << false;
    QTest::newRow("another program's, clicked") << false << "default" << false;
}

void TestNotifications::onlyItsOwnDefaultActionActivates() {
    QFETCH(bool, ours);
    QFETCH(QString, action);
    QFETCH(bool, activates);
    DesktopNotifier notifier(QStringLiteral("program"));
    QSignalSpy shown(&notifier, &DesktopNotifier::shown);
    QSignalSpy activated(&notifier, &DesktopNotifier::activated);
    notifier.notify(QStringLiteral("t"), QStringLiteral("b"));
    QVERIFY(shown.wait(10000));
    const uint id = shown.first().first().toUInt();
    // An id 1000 past the real one stands for a notification the notifier did not send, so only
    // the "ours" rows aim at its own.
    m_service.invokeAction(ours ? id : id + 1000, action);
    // Signals from one sender arrive in order: once this one is seen, the
    // case's own has been handled.
    m_service.invokeAction(id, QStringLiteral("default"));
    QVERIFY(activated.wait(10000));
    // The trailing "default" on the real id always adds one activation; the case's own adds
    // another only when it should activate. For example, "its own, another action" expects 1, and
    // "its own, clicked" expects 2.
    QTRY_COMPARE_WITH_TIMEOUT(activated.size(), activates ? 2 : 1, 10000);
    for (const auto& args : activated) QCOMPARE(args.first().toUInt(), id);

    // A notification that closed is no longer the notifier's to activate.
    m_service.close(id);
    // Activating the closed notification must not reach the notifier. A second notifier's
    // activation then serves as the marker that this invoke has been handled, so an unchanged
    // count proves it was ignored.
    m_service.invokeAction(id, QStringLiteral("default"));
    DesktopNotifier other(QStringLiteral("program"));
    QSignalSpy otherShown(&other, &DesktopNotifier::shown);
    QSignalSpy otherActivated(&other, &DesktopNotifier::activated);
    other.notify(QStringLiteral("t"), QStringLiteral("b"));
    QVERIFY(otherShown.wait(10000));
    m_service.invokeAction(otherShown.first().first().toUInt(), QStringLiteral("default"));
    QVERIFY(otherActivated.wait(10000));
    QCOMPARE(activated.size(), activates ? 2 : 1);
}

// Covers two ways of having no service: a connection on a bus where nothing is registered, and a
// connection name that was never connected. Both must report a non-empty reason through failed,
// never shown, and notify itself must return within a second rather than block on the bus.
void TestNotifications::aBusWithoutTheServiceFails() {
    PrivateBus empty;
    QVERIFY2(empty.start(), qPrintable(empty.why()));
    QVERIFY2(empty.connect(QStringLiteral("empty")), qPrintable(empty.why()));
    for (const QString& connection : {QStringLiteral("empty"), QStringLiteral("never-connected")}) {
        DesktopNotifier notifier(connection);
        QSignalSpy failed(&notifier, &DesktopNotifier::failed);
        QSignalSpy shown(&notifier, &DesktopNotifier::shown);
        QElapsedTimer clock;
        clock.start();
        notifier.notify(QStringLiteral("t"), QStringLiteral("b"));
        QVERIFY2(clock.elapsed() < 1000, "sending waited for the bus");
        QVERIFY(failed.wait(10000));
        QVERIFY(!failed.first().first().toString().isEmpty());
        QVERIFY(shown.isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestNotifications)
#include "tst_notifications.moc"
