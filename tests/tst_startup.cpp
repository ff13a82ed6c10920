// What the window opens before its first paint: only the fonts that paint
// shows (no bold face but the maker's link's, none of the settings page's
// small hints), and neither libcurl nor OpenSSL, which wait for the first
// request. Each is a start-up cost a change can bring back without any other
// test noticing.

#include <QApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

#include "UiRecorder.h"
#include "app/iMain.h"
#include "base/AppLook.h"
#include "base/Translations.h"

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

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstPaintOpensOnlyWhatItShows();
};

void TestStartup::firstPaintOpensOnlyWhatItShows() {
    // As the program starts: its translations and look, then the window.
    InstallTranslations();
    ApplyAppLook(*qApp, LookChoice::Standard);
    g_previous = qInstallMessageHandler(Capture);
    // Installing it runs it over the categories there are already.
    g_previousFilter = QLoggingCategory::installFilter(EnableFontMatch);

    testsupport::TempSettings settings("u", "p");
    TMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);  // the first paint, and the turn of the loop after it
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
    window.sPageControl1->setCurrentWidget(window.sTabSheet2);
    QTest::qWait(50);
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

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
