// Working from the keyboard: F5, Ctrl+R, the menu key and Shift+F10 in the real
// window against the fake provider, and the shortcuts the menu shows.

#include <memory>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

#include "FakeProvider.h"
#include "ListDriver.h"
#include "UiRecorder.h"
#include "app/iMain.h"
#include "inventory/ServerCache.h"

using testsupport::UiRecorder;

// Drives the real window with key clicks. The fake provider and the settings live for the whole
// run; init() builds a fresh window for each test and cleanup() tears it down.
class TestKeyboard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void menuShowsTheShortcuts();
    void f5RefreshesAll();
    void ctrlRRefreshesTheSelectedServer();
    void ctrlRWithoutSelectionSendsNothing();
    void ctrlFGoesToTheFilter();
    void menuKeysOpenThePopupAtTheRow_data();
    void menuKeysOpenThePopupAtTheRow();
    void refreshKeysLeaveTheFocusOnTheList_data();
    void refreshKeysLeaveTheFocusOnTheList();

private:
    QStringList acts() const;
    // Started once in initTestCase; the requests it records are what acts() reads.
    fake::FakeProvider m_provider;
    std::unique_ptr<testsupport::TempSettings> m_settings;
    // Rebuilt for every test in init() and destroyed in cleanup().
    std::unique_ptr<TMain> m_window;
    // Records the notices and boxes the window shows; waitForEntry() waits for a given entry.
    std::unique_ptr<UiRecorder> m_ui;
};

// The provider must be running and selected, and the settings must hold its account, before any
// window is created in init().
void TestKeyboard::initTestCase() {
    QVERIFY(m_provider.start());
    testsupport::UseProvider(m_provider);
    m_provider.setAccount("user", "pass");
    m_settings = std::make_unique<testsupport::TempSettings>("user", "pass");
}

void TestKeyboard::init() {
    m_window = std::make_unique<TMain>();
    m_ui = std::make_unique<UiRecorder>(m_window.get());
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // A full refresh first, so the list has rows. The test waits for its notice and for the
    // workers to finish, then clears the log and the requests so each test sees only what it
    // caused itself.
    m_window->Act_RefAllServerInfo->trigger();
    QVERIFY(m_ui->waitForEntry("notice:全部服务器信息刷新完成"));
    QVERIFY(testsupport::WaitForNoWorkers());
    m_ui->clear();
    m_provider.clearRequests();
    m_window->ServerList->setFocus();
}

// Workers must finish before the window goes. The recorder is reset before the window it watches,
// and ServerCache is emptied so the next init() starts with no servers.
void TestKeyboard::cleanup() {
    QVERIFY(testsupport::WaitForNoWorkers());
    m_ui.reset();
    m_window.reset();
    ServerCache.clear();
}

// One "act:svrid" string per request; a full refresh has no svrid, giving "getallsvrinfo:".
QStringList TestKeyboard::acts() const {
    QStringList out;
    for (const fake::Request& r : m_provider.requests())
        out << r.query.queryItemValue("act") + ":" + r.query.queryItemValue("svrid");
    return out;
}

// The shortcuts sit on the context-menu entries, are shown in the menu, and each entry belongs to
// PopupMenu1.
void TestKeyboard::menuShowsTheShortcuts() {
    const struct {
        const char* entry;
        QKeySequence keys;
    } expected[] = {{"N1", QKeySequence(Qt::Key_F5)},
                    {"Menu_refresh", QKeySequence(Qt::CTRL | Qt::Key_R)},
                    {"Menu_copyIP", QKeySequence(QKeySequence::Copy)}};
    for (const auto& e : expected) {
        auto* entry = m_window->PopupMenu1->findChild<QAction*>(e.entry);
        QVERIFY2(entry, e.entry);
        QCOMPARE(entry->shortcut(), e.keys);
        QVERIFY(entry->isShortcutVisibleInContextMenu());
        QVERIFY(m_window->PopupMenu1->actions().contains(entry));
    }
    // The actions themselves carry none: the entries do.
    QVERIFY(m_window->Act_RefAllServerInfo->shortcut().isEmpty());
    QVERIFY(m_window->Act_RefOneSvr->shortcut().isEmpty());
}

void TestKeyboard::f5RefreshesAll() {
    QTest::keyClick(m_window->ServerList, Qt::Key_F5);
    QVERIFY(m_ui->waitForEntry("notice:全部服务器信息刷新完成"));
    // Exactly one full-refresh request.
    QCOMPARE(acts(), QStringList{"getallsvrinfo:"});

    // On the settings page too: it is the window's key.
    m_window->sPageControl1->setCurrentWidget(m_window->sTabSheet2);
    m_window->Edt_Usr->setFocus();
    m_ui->clear();
    QTest::keyClick(m_window->Edt_Usr, Qt::Key_F5);
    QVERIFY(m_ui->waitForEntry("notice:全部服务器信息刷新完成"));
    // Requests were not cleared between the two presses, so both appear.
    QCOMPARE(acts(), (QStringList{"getallsvrinfo:", "getallsvrinfo:"}));
}

void TestKeyboard::ctrlRRefreshesTheSelectedServer() {
    // The id is the third shown row's value in column 0.
    const QString id = testsupport::ShownColumn(m_window->ServerList, 0).value(2);
    QVERIFY(!id.isEmpty());
    QVERIFY(testsupport::ClickServer(*m_window, id));
    QTest::keyClick(m_window->ServerList, Qt::Key_R, Qt::ControlModifier);
    QVERIFY(m_ui->waitForEntry("notice:操作--[刷新]成功"));
    // Exactly one status request, carrying the selected id.
    QCOMPARE(acts(), QStringList{"status:" + id});
}

void TestKeyboard::ctrlRWithoutSelectionSendsNothing() {
    // After init() no row is selected, so Ctrl+R neither sends a request nor shows anything.
    QTest::keyClick(m_window->ServerList, Qt::Key_R, Qt::ControlModifier);
    QVERIFY(testsupport::WaitForQuiet());
    QCOMPARE(acts(), QStringList());
    QCOMPARE(m_ui->log(), QStringList());
}

void TestKeyboard::ctrlFGoesToTheFilter() {
    // From the settings page too: the filter's page comes to the front.
    m_window->sPageControl1->setCurrentWidget(m_window->sTabSheet2);
    m_window->Edt_Usr->setFocus();
    QTest::keyClick(m_window->Edt_Usr, Qt::Key_F, Qt::ControlModifier);
    // The page switches at once, but focus arrives later, hence QTRY.
    QCOMPARE(m_window->sPageControl1->currentWidget(), m_window->sTabSheet1);
    QTRY_VERIFY(m_window->Edt_Filter->hasFocus());
    QTest::keyClicks(m_window->Edt_Filter, "x");
    QCOMPARE(m_window->Edt_Filter->text(), QString("x"));
    // Escape empties the filter.
    QTest::keyClick(m_window->Edt_Filter, Qt::Key_Escape);
    QCOMPARE(m_window->Edt_Filter->text(), QString());
    QCOMPARE(m_window->Edt_Filter->accessibleName(), QString("筛选"));
    QCOMPARE(m_window->Edt_Filter->placeholderText(), QString("筛选：编号、名称或IP (Ctrl+F)"));
    QVERIFY(m_window->Edt_Filter->isClearButtonEnabled());
}

void TestKeyboard::menuKeysOpenThePopupAtTheRow_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("shift+f10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

void TestKeyboard::menuKeysOpenThePopupAtTheRow() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QTreeView* list = m_window->ServerList;
    // The fourth shown row, so the popup position is checked away from the top of the list.
    const QString id = testsupport::ShownColumn(list, 0).value(3);
    QVERIFY(testsupport::ClickServer(*m_window, id));
    list->setFocus();
    QMenu* menu = m_window->PopupMenu1;
    QVERIFY(!menu->isVisible());
    QTest::keyClick(list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(menu->isVisible());
    // Just below the selected row, with the entries of that server.
    const QRect row = list->visualRect(testsupport::ServerIndex(list, id));
    const QPoint rowBottom = list->viewport()->mapToGlobal(row.bottomLeft());
    // Within 2 pixels of the row's bottom-left corner, both points in global coordinates.
    QVERIFY2(qAbs(menu->pos().y() - rowBottom.y()) <= 2,
             qPrintable(QString("%1 vs %2").arg(menu->pos().y()).arg(rowBottom.y())));
    // Refresh is enabled because a server is selected.
    QVERIFY(m_window->Menu_refresh->isEnabled());
    menu->close();
    QTRY_VERIFY(!menu->isVisible());
}

void TestKeyboard::refreshKeysLeaveTheFocusOnTheList_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("notice");
    QTest::newRow("ctrl+r") << int(Qt::Key_R) << int(Qt::ControlModifier)
                            << QString("notice:操作--[刷新]成功");
    QTest::newRow("f5") << int(Qt::Key_F5) << int(Qt::NoModifier)
                        << QString("notice:全部服务器信息刷新完成");
}

void TestKeyboard::refreshKeysLeaveTheFocusOnTheList() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, notice);
    QTreeView* list = m_window->ServerList;
    const QString id = testsupport::ShownColumn(list, 0).value(2);
    QVERIFY(testsupport::ClickServer(*m_window, id));
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());
    QTest::keyClick(list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(m_ui->waitForEntry(notice));
    QVERIFY(testsupport::WaitForNoWorkers());
    // The rebuilt list has no selection, as always, but keeps the keyboard: the
    // arrows and the menu keys go on working without a click.
    QVERIFY(list->selectionModel()->selectedRows().isEmpty());
    QCOMPARE(QApplication::focusWidget(), list);
    // Down selects a row from the keyboard alone.
    QTest::keyClick(list, Qt::Key_Down);
    QTRY_VERIFY(!list->selectionModel()->selectedRows().isEmpty());
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(m_window->PopupMenu1->isVisible());
    m_window->PopupMenu1->close();
}

// QTEST_MAIN, unlike the GUI-less main of the address tests, since real widgets are shown.
QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
