// A high-DPI desktop: the whole program at scale 2 on a screen of 1600 × 1000
// pixels, whose available area is then 800 × 500. The window must open on it,
// no larger than it, with or without a layout saved on a larger screen.

#include <cstdio>
#include <memory>

#include <QApplication>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryFile>
#include <QtTest>

#include "UiRecorder.h"
#include "app/WindowState.h"
#include "app/iMain.h"
#include "base/Workers.h"

class TestScale : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void screenIsScaled();
    void windowFitsTheScreen_data();
    void windowFitsTheScreen();
};

void TestScale::screenIsScaled() {
    QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    QCOMPARE(screen->geometry(), QRect(0, 0, 800, 500));
    QCOMPARE(screen->devicePixelRatio(), 2.0);
}

void TestScale::windowFitsTheScreen_data() {
    QTest::addColumn<QRect>("saved");  // null: no saved layout
    QTest::newRow("first start") << QRect();
    QTest::newRow("saved on a larger screen, partly off this one") << QRect(-190, -138, 990, 638);
    QTest::newRow("saved beyond the bottom right") << QRect(700, 420, 600, 400);
}

void TestScale::windowFitsTheScreen() {
    QFETCH(QRect, saved);
    testsupport::TempSettings settings("user", "pass");
    if (!saved.isNull()) {
        // A layout as a larger screen left it: the window there, saved on close.
        TMain before;
        before.setGeometry(saved);
        WindowLayout layout = before.currentLayout();
        QVERIFY(SaveWindowLayout(StatePath(), layout));
    }
    TMain window;
    window.placeOnScreen();  // as the start does, before and after showing
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.placeOnScreen();
    const QRect available = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    QVERIFY2(available.contains(frame), qPrintable(QString("%1,%2 %3x%4 outside %5x%6")
                                                       .arg(frame.x())
                                                       .arg(frame.y())
                                                       .arg(frame.width())
                                                       .arg(frame.height())
                                                       .arg(available.width())
                                                       .arg(available.height())));
    // Everything the window holds is on the screen: its pages and status bar.
    for (QWidget* part :
         {static_cast<QWidget*>(window.sPageControl1), static_cast<QWidget*>(window.sStatusBar1)}) {
        const QRect onScreen(part->mapToGlobal(QPoint(0, 0)), part->size());
        QVERIFY2(available.contains(onScreen), qPrintable(part->objectName()));
    }
    if (saved.isNull()) QCOMPARE(frame.center(), available.center());
    window.close();
    ReopenAfterShutdownForTests();
}

// The screen and the scale are the process's own: they are set before the
// application object exists.
int main(int argc, char** argv) {
    QTemporaryFile config(QDir::tempPath() + "/quorvane-screen-XXXXXX.json");
    if (!config.open()) return 2;
    config.write(R"({"screens": [{"name": "scaled", "x": 0, "y": 0, "width": 1600,)"
                 R"( "height": 1000, "logicalDpi": 96, "logicalBaseDpi": 96}]})");
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestScale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scale.moc"
