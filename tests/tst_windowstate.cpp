// The window's layout: the details panel that can be dragged wider, the list's
// columns that stay in view when the panel opens, tooltips for cut values, and
// everything of the layout remembered in a per-user state file of its own.

#include <memory>

#include <QAction>
#include <QComboBox>
#include <QScrollBar>
#include <QFile>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableWidget>
#include <QToolTip>
#include <QTreeView>
#include <QtTest>

#include "ListDriver.h"
#include "UiRecorder.h"
#include "app/PanelGrip.h"
#include "app/WindowState.h"
#include "app/iMain.h"
#include "base/AppLook.h"
#include "base/ColumnFit.h"
#include "base/Workers.h"
#include "inventory/ServerCache.h"
#include "inventory/ServerListView.h"

using testsupport::ClickServer;

namespace {

const QString kLongUrl =
    QStringLiteral("https://console.example/vnc/abcdefghijklmnopqrstuvwxyz/0123456789?token=301");
const QString kLongName = QStringLiteral("一个名字很长很长的服务器，用来看名称列被挤窄以后的提示");

void Load() {
    ServerCache.clear();
    ServerCache.append("ds1101", QString(R"({"servertype":"ds1","id":"101","active":"1",)"
                                         R"("name":"%1","ipaddress":"203.0.113.5",)"
                                         R"("reftime":"06-01 10:00:00"})")
                                     .arg(kLongName));
    ServerCache.append("vs2301", QString(R"({"servertype":"vs2","id":"301","server_state":"ok",)"
                                         R"("label":"app","main_ip":"192.0.2.10",)"
                                         R"("kvm_url":"%1","reftime":"r"})")
                                     .arg(kLongUrl));
    RebuildServerList();
}

QList<int> Widths(const QTreeView* list) {
    QList<int> out;
    for (int c = 0; c < 5; ++c) out << list->header()->sectionSize(c);
    return out;
}

// Drags the grip by dx pixels (negative: to the left), as a mouse does. Each
// event is made just before it is sent: events of one device share their point.
void DragGrip(PanelGrip* grip, int dx) {
    const QPoint from = grip->rect().center();
    const QPoint to = from + QPoint(dx, 0);
    auto send = [grip](QEvent::Type type, QPoint at, Qt::MouseButton button,
                       Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, grip->mapToGlobal(at), button, buttons, {});
        QApplication::sendEvent(grip, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// The tooltip the view shows when the mouse rests on this cell; empty for none.
QString TooltipAt(QAbstractItemView* view, const QModelIndex& index) {
    // A tooltip goes away a moment after it is told to: wait, so the one seen is new.
    QToolTip::hideText();
    testsupport::UiRecorder::waitUntil([] { return !QToolTip::isVisible(); }, 2000);
    const QPoint at = view->visualRect(index).center();
    QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

}  // namespace

class TestWindowState : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void panelOpensAt300AndDrags();
    void columnsStayInViewWithThePanelOpen();
    void cutValuesShowWholeInTooltips();
    void layoutRestoredAfterRestart();
    void damagedStateFileGivesDefaults_data();
    void damagedStateFileGivesDefaults();
    void columnsFitAtEveryPanelWidth_data();
    void columnsFitAtEveryPanelWidth();
    void cutAddressTakesSpareRoom();
    void lookKeptInTheStateFile();
    void windowFitsTheScreen_data();
    void windowFitsTheScreen();

private:
    std::unique_ptr<TMain> newWindow();
    std::unique_ptr<testsupport::TempSettings> m_settings;
};

void TestWindowState::init() {
    m_settings = std::make_unique<testsupport::TempSettings>("user", "pass");
}

void TestWindowState::cleanup() {
    ServerCache.clear();
    m_settings.reset();
}

std::unique_ptr<TMain> TestWindowState::newWindow() {
    auto window = std::make_unique<TMain>();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
    Load();
    return window;
}

void TestWindowState::panelOpensAt300AndDrags() {
    auto window = newWindow();
    QVERIFY(window);
    QTreeView* list = window->ServerList;
    const int fullWidth = list->width();
    QVERIFY(ClickServer(*window, "101"));
    QTRY_COMPARE(window->SvrDetails->width(), 300);
    QTRY_COMPARE(list->width(), fullWidth - 300);

    DragGrip(window->SvrDetailsGrip, -100);
    QTRY_COMPARE(window->SvrDetails->width(), 400);
    QTRY_COMPARE(list->width(), fullWidth - 400);
    QCOMPARE(window->detailsPanelWidth(), 400);

    // Closed and opened again, it keeps the width it was given.
    list->clearSelection();
    QTRY_COMPARE(list->width(), fullWidth);
    QVERIFY(ClickServer(*window, "301"));
    QTRY_COMPARE(window->SvrDetails->width(), 400);

    // Never narrower than a readable minimum, never so wide that the list vanishes.
    DragGrip(window->SvrDetailsGrip, 1000);
    QTRY_VERIFY(window->SvrDetails->width() >= 200 && window->SvrDetails->width() < 300);
    DragGrip(window->SvrDetailsGrip, -5000);
    QTRY_VERIFY(list->width() >= 200);
}

void TestWindowState::columnsStayInViewWithThePanelOpen() {
    auto window = newWindow();
    QVERIFY(window);
    QCOMPARE(window->size(), QSize(990, 638));
    QTreeView* list = window->ServerList;
    QCOMPARE(Widths(list), (QList<int>{130, 300, 150, 180, 50}));

    const int fullWidth = list->width();
    QVERIFY(ClickServer(*window, "101"));
    QTRY_COMPARE(list->width(), fullWidth - 300);
    // Every column, the status column last, lies whole inside the list.
    QTRY_VERIFY(list->header()->sectionViewportPosition(4) + list->header()->sectionSize(4) <=
                list->viewport()->width());
    const QList<int> squeezed = Widths(list);
    QCOMPARE(squeezed[0], 130);
    QCOMPARE(squeezed[2], 150);
    QCOMPARE(squeezed[3], 180);
    QCOMPARE(squeezed[4], 50);
    QVERIFY2(squeezed[1] < 300 && squeezed[1] >= 80, qPrintable(QString::number(squeezed[1])));

    // Closing the panel gives the name column its width back.
    list->clearSelection();
    QTRY_COMPARE(Widths(list), (QList<int>{130, 300, 150, 180, 50}));

    // The name column gives up no more than down to its minimum.
    window->resize(600, 500);
    QVERIFY(ClickServer(*window, "101"));
    QTRY_COMPARE(list->header()->sectionSize(1), 80);
}

void TestWindowState::cutValuesShowWholeInTooltips() {
    auto window = newWindow();
    QVERIFY(window);
    QVERIFY(ClickServer(*window, "301"));
    QTableWidget* details = window->ListView1;
    int urlRow = -1, nameRow = -1;
    for (int r = 0; r < details->rowCount(); ++r) {
        if (details->item(r, 0)->text() == QStringLiteral("打开VNC")) urlRow = r;
        if (details->item(r, 0)->text() == QStringLiteral("名称")) nameRow = r;
    }
    QVERIFY(urlRow >= 0 && nameRow >= 0);
    QCOMPARE(TooltipAt(details, details->model()->index(urlRow, 1)), kLongUrl);
    // A value that fits needs no tooltip.
    QCOMPARE(TooltipAt(details, details->model()->index(nameRow, 1)), QString());

    // In the server list, the name cut by the open panel.
    QVERIFY(ClickServer(*window, "101"));
    const QModelIndex name = testsupport::ServerIndex(window->ServerList, "101").siblingAtColumn(1);
    QTRY_VERIFY(window->ServerList->header()->sectionSize(1) < 300);
    QCOMPARE(TooltipAt(window->ServerList, name), kLongName);
    QCOMPARE(TooltipAt(window->ServerList, name.siblingAtColumn(0)), QString());
    QToolTip::hideText();
}

void TestWindowState::layoutRestoredAfterRestart() {
    QFile config(m_settings->path());
    QVERIFY(config.open(QIODevice::ReadOnly));
    const QByteArray configBefore = config.readAll();
    config.close();
    {
        auto window = newWindow();
        QVERIFY(window);
        window->resize(780, 560);
        window->move(12, 24);
        window->ServerList->header()->resizeSection(0, 160);  // as a drag of the header
        window->ServerList->header()->resizeSection(3, 150);
        QVERIFY(ClickServer(*window, "101"));
        DragGrip(window->SvrDetailsGrip, -40);
        QTRY_COMPARE(window->SvrDetails->width(), 340);
        window->close();
        ReopenAfterShutdownForTests();  // closing the window ends the program
    }
    QVERIFY(QFile::exists(m_settings->dir() + "/state.ini"));
    QVERIFY(config.open(QIODevice::ReadOnly));
    QCOMPARE(config.readAll(), configBefore);  // the account file keeps only the account
    config.close();

    auto window = newWindow();
    QVERIFY(window);
    QVERIFY(window->layoutRestored());
    QCOMPARE(window->size(), QSize(780, 560));
    QCOMPARE(window->serverColumnFit()->wantedWidths(), (QList<int>{160, 300, 150, 150, 50}));
    QCOMPARE(window->ServerList->header()->sectionSize(0), 160);
    QVERIFY(ClickServer(*window, "101"));
    QTRY_COMPARE(window->SvrDetails->width(), 340);
}

void TestWindowState::damagedStateFileGivesDefaults_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("garbage") << QByteArray("\x01\x02 not an ini file [[[");
    QTest::newRow("values out of range") << QByteArray(
        "[window]\ngeometry=@ByteArray(xyz)\ncolumns=1, 2, 3, 4, 5\n"
        "sortColumn=9\npanelWidth=-5\n");
    QTest::newRow("too few columns") << QByteArray("[window]\ncolumns=100, 200\n");
    QTest::newRow("not numbers") << QByteArray("[window]\ncolumns=a, b, c, d, e\npanelWidth=x\n");
}

void TestWindowState::damagedStateFileGivesDefaults() {
    QFETCH(QByteArray, file);
    QFile state(m_settings->dir() + "/state.ini");
    QVERIFY(state.open(QIODevice::WriteOnly));
    state.write(file);
    state.close();
    auto window = newWindow();
    QVERIFY(window);
    QVERIFY(!window->layoutRestored());
    QCOMPARE(window->size(), QSize(990, 638));
    QCOMPARE(Widths(window->ServerList), (QList<int>{130, 300, 150, 180, 50}));
    const WindowLayout layout = window->currentLayout();
    QCOMPARE(layout.sortColumn, -1);
    QVERIFY(ClickServer(*window, "101"));
    QTRY_COMPARE(window->SvrDetails->width(), 300);
}

void TestWindowState::columnsFitAtEveryPanelWidth_data() {
    QTest::addColumn<int>("panel");
    QTest::newRow("300, as it opens") << 300;
    QTest::newRow("445") << 445;
    QTest::newRow("600") << 600;
    QTest::newRow("as wide as the grip allows") << 5000;
}

void TestWindowState::columnsFitAtEveryPanelWidth() {
    QFETCH(int, panel);
    auto window = newWindow();
    QVERIFY(window);
    QCOMPARE(window->size(), QSize(990, 638));
    QTreeView* list = window->ServerList;
    QHeaderView* header = list->header();
    const int fullWidth = list->width();
    QVERIFY(ClickServer(*window, "101"));
    QTRY_VERIFY(window->SvrDetails->isVisible());
    window->SvrDetailsGrip->setPanelWidth(panel);
    QTRY_VERIFY(window->SvrDetails->width() >= qMin(panel, 600));
    // The list has made room for the panel.
    QTRY_COMPARE(list->width(), fullWidth - window->SvrDetails->width());
    // The status column lies whole inside the list, with nothing to scroll to.
    QTRY_VERIFY2(header->sectionViewportPosition(4) + header->sectionSize(4) <=
                     list->viewport()->width(),
                 qPrintable(QString("%1 + %2 > %3")
                                .arg(header->sectionViewportPosition(4))
                                .arg(header->sectionSize(4))
                                .arg(list->viewport()->width())));
    QCOMPARE(header->sectionViewportPosition(0), 0);
    QVERIFY(!list->horizontalScrollBar()->isVisible());
    QCOMPARE(header->sectionSize(4), 50);
    // The name gives up width first: the others keep theirs while it can.
    const QList<int> widths = Widths(list);
    if (widths[1] > 80) QCOMPARE(widths[2], 150);
    if (widths[2] < 150) QCOMPARE(widths[1], 80);

    // The details' value column runs to the panel's right edge.
    QTableWidget* details = window->ListView1;
    QHeaderView* top = details->horizontalHeader();
    QCOMPARE(top->sectionSize(0), 100);
    QCOMPARE(top->sectionViewportPosition(1) + top->sectionSize(1), details->viewport()->width());
    QVERIFY(top->sectionSize(1) >= details->viewport()->width() - 100);
}

void TestWindowState::cutAddressTakesSpareRoom() {
    auto window = newWindow();
    QVERIFY(window);
    const QString addresses = "2001:db8:85a3::8a2e:370:7334,198.51.100.200,";
    ServerCache.append("vs1201", QString(R"({"servertype":"vs1","id":"201","status":"online",)"
                                         R"("hostname":"web","ips":["2001:db8:85a3::8a2e:370:7334",)"
                                         R"("198.51.100.200"],"reftime":"r"})"));
    RebuildServerList();
    QTreeView* list = window->ServerList;
    const int needs = list->fontMetrics().horizontalAdvance(addresses);
    QVERIFY(needs > 150);
    // With the panel closed there is room beside the status column: the
    // address column takes what its text needs, the others keep their widths.
    QTRY_VERIFY(list->header()->sectionSize(2) >= needs);
    const QList<int> widths = Widths(list);
    QCOMPARE(widths[0], 130);
    QCOMPARE(widths[1], 300);
    QCOMPARE(widths[3], 180);
    QVERIFY(list->header()->length() <= list->viewport()->width());
    QCOMPARE(window->serverColumnFit()->wantedWidths(), (QList<int>{130, 300, 150, 180, 50}));
    // Without that server the address column is back at its width.
    ServerCache.clear();
    Load();
    QTRY_COMPARE(Widths(list), (QList<int>{130, 300, 150, 180, 50}));
}

void TestWindowState::lookKeptInTheStateFile() {
    QFile config(m_settings->path());
    QVERIFY(config.open(QIODevice::ReadOnly));
    const QByteArray configBefore = config.readAll();
    config.close();
    {
        auto window = newWindow();
        QVERIFY(window);
        QCOMPARE(LoadWindowLayout(StatePath()).look, QString());
        const int dark = window->Cmb_Look->findText("深色");
        window->Cmb_Look->setCurrentIndex(dark);
        Q_EMIT window->Cmb_Look->activated(dark);
        window->close();
        ReopenAfterShutdownForTests();
    }
    QCOMPARE(LoadWindowLayout(StatePath()).look, QString("dark"));
    QVERIFY(config.open(QIODevice::ReadOnly));
    QCOMPARE(config.readAll(), configBefore);
    config.close();
    ApplyLook(LookFromKey(LoadWindowLayout(StatePath()).look));  // as a start does
    auto window = newWindow();
    QVERIFY(window);
    QCOMPARE(window->Cmb_Look->currentText(), QString("深色"));
    ApplyLook(LookChoice::Standard);
}

void TestWindowState::windowFitsTheScreen_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<bool>("centre");
    QTest::addColumn<QRect>("placed");
    const QRect screen(0, 0, 1600, 1000);
    QTest::newRow("fits, centred") << QRect(0, 0, 990, 660) << screen << true
                                   << QRect(305, 170, 990, 660);
    QTest::newRow("fits, kept where it was") << QRect(40, 60, 990, 660) << screen << false
                                             << QRect(40, 60, 990, 660);
    // Twice the size on a screen of 800 by 500 logical pixels (scale 2).
    QTest::newRow("too large, centred") << QRect(0, 0, 1980, 1276) << QRect(0, 0, 800, 460)
                                        << true << QRect(0, 0, 800, 460);
    QTest::newRow("off the top left") << QRect(-190, -138, 990, 660) << screen << false
                                      << QRect(0, 0, 990, 660);
    QTest::newRow("off the bottom right") << QRect(1200, 900, 990, 660) << screen << false
                                          << QRect(610, 340, 990, 660);
    QTest::newRow("second screen with a panel") << QRect(1500, 10, 990, 660)
                                                << QRect(1600, 32, 1280, 992) << false
                                                << QRect(1600, 32, 990, 660);
}

void TestWindowState::windowFitsTheScreen() {
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(bool, centre);
    QFETCH(QRect, placed);
    QCOMPARE(FitFrameOnScreen(frame, available, centre), placed);
}

QTEST_MAIN(TestWindowState)
#include "tst_windowstate.moc"
