// What the window opens before its first paint: only the fonts that paint
// shows (no bold face but the maker's link's, none of the settings page's
// small hints), and neither libcurl nor OpenSSL, which wait for the first
// request. Each is a start-up cost a change can bring back without any other
// test noticing. And what comes after it keeps the window turning: the keyring
// box gets its state while the session bus stays silent, and a window closed
// while libcurl is still loading closes at once.
//
// The whole run has a session bus that takes connections and never answers,
// as a hung bus daemon does.

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "Heartbeat.h"
#include "UiRecorder.h"
#include "app/Startup.h"
#include "app/iMain.h"
#include "base/AppLook.h"
#include "base/Keyring.h"
#include "base/Translations.h"
#include "base/Workers.h"

namespace {

// Qt's font matcher describes each font it looks up on this category.
constexpr char kFontMatch[] = "qt.text.font.match";
QStringList g_requests;
QtMessageHandler g_previous = nullptr;
QLoggingCategory::CategoryFilter g_previousFilter = nullptr;

void Capture(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (context.category && qstrcmp(context.category, kFontMatch) == 0) {
        if (message.contains(QLatin1String("request:"))) g_requests << message;
        return;
    }
    g_previous(type, context, message);
}

void EnableFontMatch(QLoggingCategory* category) {
    // Unset while the filter is being installed: the categories keep what they had.
    if (g_previousFilter) g_previousFilter(category);
    if (qstrcmp(category->categoryName(), kFontMatch) == 0) category->setEnabled(QtDebugMsg, true);
}

struct Request {
    QString family;
    int weight = 0;
    double pixels = 0;
};

Request Parse(const QString& message) {
    static const QRegularExpression family(QStringLiteral("family: (.*) \\["));
    static const QRegularExpression weight(QStringLiteral("weight: (\\d+)"));
    static const QRegularExpression pixels(QStringLiteral("pixelSize: ([\\d.]+)"));
    return {family.match(message).captured(1), weight.match(message).captured(1).toInt(),
            pixels.match(message).captured(1).toDouble()};
}

bool Mapped(const char* library) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

// Runs `then` at the turn of the event loop after the window's first paint.
class OnFirstPaint : public QObject {
public:
    OnFirstPaint(QWidget* window, std::function<void()> then) : m_then(std::move(then)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, m_then);
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

// A session bus that takes every connection and never says a word: libdbus
// waits for its greeting with no limit of its own. Closing it refuses the
// waiting connections, so that nothing waits on it at exit.
class SilentBus {
public:
    bool listen(const QString& path) {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (m_fd < 0 || size_t(name.size()) >= sizeof address.sun_path) return false;
        std::copy(name.begin(), name.end(), address.sun_path);
        return ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
               ::listen(m_fd, 64) == 0;
    }
    void close() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }
    ~SilentBus() { close(); }

private:
    int m_fd = -1;
};

QTemporaryDir g_busDir;
SilentBus g_bus;

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void firstPaintOpensOnlyWhatItShows();
    void closingWhileLibrariesLoadIsPrompt();
    void keyringBoxAnswersWhileTheBusIsSilent();
};

void TestStartup::initTestCase() {
    // Before anything in this process has asked for the bus.
    const QString path = g_busDir.filePath(QStringLiteral("bus"));
    QVERIFY(g_bus.listen(path));
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(path));
}

void TestStartup::cleanupTestCase() { g_bus.close(); }

void TestStartup::firstPaintOpensOnlyWhatItShows() {
    // As the program starts: its translations and look, then the window.
    InstallTranslations();
    ApplyAppLook(*qApp, LookChoice::Standard);
    g_previous = qInstallMessageHandler(Capture);
    // Installing it runs it over the categories there are already.
    g_previousFilter = QLoggingCategory::installFilter(EnableFontMatch);

    testsupport::TempSettings settings("u", "p");
    TMain window;
    testsupport::PaintWatch painted(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The first paint, and the turn of the loop after it.
    QVERIFY(painted.waitForPaint());
    QCoreApplication::processEvents();
    const QStringList atStart = std::exchange(g_requests, {});

    // The capture works: the window's own font was looked up.
    const QString mainFamily = MainWindowFont().families().first();
    QVERIFY2(std::any_of(atStart.begin(), atStart.end(),
                         [&](const QString& m) {
                             const Request r = Parse(m);
                             return r.family == mainFamily && r.pixels == 15;
                         }),
             qPrintable(atStart.join('\n')));
    const QFont link = window.sWebLabel1->font();
    const QStringList mainFamilies = MainWindowFont().families();
    for (const QString& message : atStart) {
        const Request r = Parse(message);
        // A header measures its captions in bold unless told otherwise.
        QVERIFY2(
            r.weight < 600 || (link.families().contains(r.family) && r.pixels == link.pixelSize()),
            qPrintable(message));
        // The settings page's hints are small, and the page is not shown yet.
        // (Qt itself lays out a new field's empty text in the application's
        // font first, whatever its size: that one is not ours to count.)
        QVERIFY2(!mainFamilies.contains(r.family) || r.pixels >= 15, qPrintable(message));
    }
    QVERIFY(!Mapped("libcurl.so"));

    // The page's place line is measured when the page shows.
    testsupport::PaintWatch pagePainted(window.sTabSheet2);
    window.sPageControl1->setCurrentWidget(window.sTabSheet2);
    QVERIFY(pagePainted.waitForPaint());
    QCoreApplication::processEvents();
    const QStringList onSettings = std::exchange(g_requests, {});
    QVERIFY2(std::any_of(onSettings.begin(), onSettings.end(),
                         [&](const QString& m) {
                             const Request r = Parse(m);
                             return mainFamilies.contains(r.family) && r.pixels < 15;
                         }),
             qPrintable(onSettings.join('\n')));

    QLoggingCategory::installFilter(g_previousFilter);
    qInstallMessageHandler(g_previous);
}

void TestStartup::closingWhileLibrariesLoadIsPrompt() {
    QVERIFY(!Mapped("libcurl.so"));  // loaded by this start, not before
    testsupport::TempSettings settings("u", "p");
    auto* window = new TMain;
    // Closed at the turn right after the step that follows the first paint, the
    // loader it started still at work. This filter, installed before the step's
    // own, sees the paint after it, so its turn comes after the step's.
    bool loading = false;
    QElapsedTimer sinceClose;
    OnFirstPaint closer(window, [&] {
        loading = RunningWorkers() > 0;
        sinceClose.start();
        window->close();
    });
    ReadyAfterFirstPaint(*window);
    window->show();
    QVERIFY(testsupport::UiRecorder::waitUntil([&] { return sinceClose.isValid(); }));
    QVERIFY(window->TrayIcon1);  // the step did run first
    QVERIFY(ShuttingDown());
    // As the program ends: the loader is among the workers waited for, and the
    // wait ends well within its bound.
    QVERIFY(loading);
    QVERIFY(WaitForWorkers(3000));
    delete window;
    QVERIFY2(sinceClose.elapsed() < 1500, qPrintable(QString::number(sinceClose.elapsed())));
    QVERIFY(Mapped("libcurl.so"));
    ReopenAfterShutdownForTests();
}

void TestStartup::keyringBoxAnswersWhileTheBusIsSilent() {
    const auto restore = qScopeGuard([wait = KeyringTimeoutMs()] { SetKeyringTimeoutMs(wait); });
    SetKeyringTimeoutMs(1000);
    testsupport::TempSettings settings("u", "p");
    TMain window;
    bool painted = false;
    OnFirstPaint watch(&window, [&] { painted = true; });
    window.show();
    QVERIFY(testsupport::UiRecorder::waitUntil([&] { return painted; }));

    // The step after the first paint, as the program starts it, with the bus
    // asked for the keyring there and then.
    testsupport::Heartbeat beat;
    beat.start();
    ReadyAfterFirstPaint(window);
    window.update();
    QVERIFY(testsupport::UiRecorder::waitUntil(
        [&] { return !window.Chk_PwdKeyring->toolTip().isEmpty(); }, 5000));
    // No keyring to be had: the box cannot be ticked, and says why.
    QVERIFY(!window.Chk_PwdKeyring->isEnabled());
    QVERIFY2(window.Chk_PwdKeyring->toolTip().contains("没有应答"),
             qPrintable(window.Chk_PwdKeyring->toolTip()));
    // A loose bound that only a wait on the bus breaks.
    const qint64 longest = beat.stop();
    QVERIFY2(longest < 200, qPrintable(QString::number(longest)));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
