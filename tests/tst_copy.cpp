// Copying what the user needs: the copy entries of the list's popup menu and
// Ctrl+C on the list, the copy entry of the details panel, and the copy button
// of the boxes that show a root password.

#include <functional>
#include <memory>

#include <QAction>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeView>
#include <QtTest>

#include "FakeProvider.h"
#include "ListDriver.h"
#include "UiRecorder.h"
#include "app/iMain.h"
#include "base/Boxes.h"
#include "inventory/ServerCache.h"
#include "inventory/ServerListView.h"

using testsupport::ClickServer;
using testsupport::UiRecorder;

namespace {

// Each entry is a cache key and its JSON record, appended to ServerCache in init; the tests click
// ids 101, 201, 202 and 301, and 202 has an empty ips list, so copying its addresses yields an
// empty string.
const char* const kRecords[][2] = {
    {"ds1101", R"({"servertype":"ds1","id":"101","active":"1","name":"数据库-主",)"
               R"("ipaddress":"203.0.113.5","reftime":"06-01 10:00:00"})"},
    {"vs1201", R"({"servertype":"vs1","id":"201","status":"online","hostname":"Web-01",)"
               R"("ips":["198.51.100.1","198.51.100.2"],"reftime":"06-01 10:00:01"})"},
    {"vs1202", R"({"servertype":"vs1","id":"202","status":"online","hostname":"no-address",)"
               R"("ips":[],"reftime":"06-01 10:00:02"})"},
    {"vs2301", R"({"servertype":"vs2","id":"301","server_state":"ok","label":"app",)"
               R"("main_ip":"192.0.2.10","default_password":"Init#Pass 1","reftime":"r"})"},
    {"xx501", R"({"servertype":"xx","id":"501","reftime":"06-01 10:00:05"})"},
};

// The tests write "before" to the clipboard ahead of each copy, so an empty copied value, as for
// server 202, still shows up as a change.
QString Clipboard() { return QGuiApplication::clipboard()->text(); }
void SetClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }

// What a password box showed and what its copy button did, seen from inside the box.
struct CopyButtonSeen {
    // True only when the box has a push button named CopyButton whose text is "复制".
    bool found = false;
    // The box's text value, read before the copy button is clicked.
    QString value;
    // Clipboard text after the click; it stays "before" if the button copied nothing.
    QString copied;
    // Set only if the box is still visible and still the active modal widget after the click, so a
    // button that closes or replaces the box fails the tests.
    bool stayedOpen = false;
};

// Answers the next boxes: Yes to a question; in an input box, clicks "复制",
// notes what happened, then closes the box with OK.
class BoxAnswerer : public QObject {
public:
    CopyButtonSeen seen;
    // A box's exec blocks the test inside a nested event loop, and this 5 ms timer keeps firing
    // there, so the answerer acts from within that loop until it goes out of scope.
    BoxAnswerer() {
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start(5);
    }

private:
    void poll() {
        // Does nothing until a box is open and shown, so early ticks are harmless.
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // Yes is preferred, so a question goes on; a box without Yes is closed with Ok.
            box->button(box->button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok)
                ->click();
            return;
        }
        auto* input = qobject_cast<QInputDialog*>(modal);
        if (!input) return;
        auto* copy = input->findChild<QPushButton*>(QStringLiteral("CopyButton"));
        seen.found = copy && copy->text() == QStringLiteral("复制");
        seen.value = input->textValue();
        // Reset just before the click, so the copied value can only come from the button.
        SetClipboard(QStringLiteral("before"));
        if (copy) copy->click();
        // Lets any work queued by the click run before the clipboard is read.
        QCoreApplication::processEvents();
        seen.copied = Clipboard();
        seen.stayedOpen = input->isVisible() && QApplication::activeModalWidget() == input;
        // Accepting ends the box's loop so the action that opened it can return; a later input box
        // overwrites seen.
        input->accept();
    }
    QTimer m_timer;
};

}  // namespace

// The provider and settings are set up once; each test function gets a fresh main window from init
// and loses it in cleanup.
class TestCopy : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void entriesFollowTheSelection();
    void copyEntries_data();
    void copyEntries();
    void ctrlCOnTheListCopiesAddresses_data();
    void ctrlCOnTheListCopiesAddresses();
    void ctrlCElsewhereIsLeftAlone();
    void detailsRowCopiesItsValue();
    void initialPasswordBoxCopies();
    void newPasswordBoxCopies();
    void copyButtonOfAPlainInputBox();

private:
    // Looks up actions by object name in the window; the tests use the result without a null
    // check, so a renamed action crashes the test.
    QAction* entry(const char* name) const { return m_window->findChild<QAction*>(name); }

    fake::FakeProvider m_provider;
    std::unique_ptr<testsupport::TempSettings> m_settings;
    std::unique_ptr<TMain> m_window;
};

void TestCopy::initTestCase() {
    QVERIFY(m_provider.start());
    testsupport::UseProvider(m_provider);
    // The same user and password go to the provider and to the temporary settings;
    // ctrlCElsewhereIsLeftAlone expects the user field to read "user".
    m_provider.setAccount("user", "pass");
    m_settings = std::make_unique<testsupport::TempSettings>("user", "pass");
}

void TestCopy::init() {
    m_window = std::make_unique<TMain>();
    m_window->show();
    m_window->activateWindow();
    // Key clicks and focus changes need the window to be active before anything is sent to it.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    ServerCache.clear();
    for (const auto& record : kRecords)
        ServerCache.append(QString::fromUtf8(record[0]), QString::fromUtf8(record[1]));
    // The cache is refilled first and the list rebuilt afterwards, so every test starts with
    // exactly the rows of kRecords and nothing selected.
    RebuildServerList();
}

void TestCopy::cleanup() {
    // Background work is awaited before the window is destroyed, so no pending job outlives it.
    QVERIFY(testsupport::WaitForNoWorkers());
    m_window.reset();
    ServerCache.clear();
}

void TestCopy::entriesFollowTheSelection() {
    const char* names[] = {"Menu_copyIP", "Menu_copyID", "Menu_copyName"};
    // Builds one character per entry in the order of names, e.g. "111" when IP, ID and name can
    // all be copied.
    auto states = [&] {
        QString out;
        for (const char* name : names) out += entry(name)->isEnabled() ? '1' : '0';
        return out;
    };
    QCOMPARE(states(), QString("000"));
    QVERIFY(ClickServer(*m_window, "101"));
    QCOMPARE(states(), QString("111"));
    m_window->ServerList->clearSelection();
    QCOMPARE(states(), QString("000"));
    // Server 202 has no address, yet all three entries are still enabled; copying its IP gives an
    // empty string.
    QVERIFY(ClickServer(*m_window, "202"));
    QCOMPARE(states(), QString("111"));
    // A rebuild leaves no row selected, and nothing to copy.
    RebuildServerList();
    QCOMPARE(states(), QString("000"));
}

void TestCopy::copyEntries_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("copied");
    QTest::newRow("ip, one address") << "101"
                                     << "Menu_copyIP"
                                     << "203.0.113.5";
    // Two addresses are joined with a newline and no trailing separator.
    QTest::newRow("ip, two addresses one per line") << "201"
                                                    << "Menu_copyIP"
                                                    << "198.51.100.1\n198.51.100.2";
    // The clipboard turns from "before" to empty, which proves that the copy ran.
    QTest::newRow("ip, none") << "202"
                              << "Menu_copyIP"
                              << "";
    QTest::newRow("id") << "301"
                        << "Menu_copyID"
                        << "301";
    QTest::newRow("name, Chinese") << "101"
                                   << "Menu_copyName"
                                   << "数据库-主";
    QTest::newRow("name") << "201"
                          << "Menu_copyName"
                          << "Web-01";
}

void TestCopy::copyEntries() {
    QFETCH(QString, id);
    QFETCH(QString, entry);
    QFETCH(QString, copied);
    QVERIFY(ClickServer(*m_window, id));
    SetClipboard("before");
    // findChild takes a char pointer, hence the Latin-1 conversion of the column value.
    QAction* e = this->entry(entry.toLatin1().constData());
    QVERIFY(e->isEnabled());
    // trigger runs the action at once, so the clipboard can be checked on the next line.
    e->trigger();
    QCOMPARE(Clipboard(), copied);
}

void TestCopy::ctrlCOnTheListCopiesAddresses_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("copied");
    QTest::newRow("two addresses") << "201"
                                   << "198.51.100.1\n198.51.100.2";
    QTest::newRow("none") << "202"
                          << "";
    // Server 301 is of type vs2, whose single address comes from main_ip.
    QTest::newRow("one") << "301"
                         << "192.0.2.10";
}

void TestCopy::ctrlCOnTheListCopiesAddresses() {
    QFETCH(QString, id);
    QFETCH(QString, copied);
    QVERIFY(ClickServer(*m_window, id));
    m_window->ServerList->setFocus();
    SetClipboard("before");
    // Focus must be on the list for the key to reach it.
    QTest::keyClick(m_window->ServerList, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Clipboard(), copied);
    // The IP entry's shortcut is pinned to the platform's standard Copy sequence.
    QCOMPARE(entry("Menu_copyIP")->shortcut(), QKeySequence(QKeySequence::Copy));
}

void TestCopy::ctrlCElsewhereIsLeftAlone() {
    // Without a selection Ctrl+C copies nothing; on the settings page an edit copies its text.
    m_window->ServerList->setFocus();
    SetClipboard("before");
    QTest::keyClick(m_window->ServerList, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Clipboard(), QString("before"));

    QVERIFY(ClickServer(*m_window, "101"));
    // A row is now selected, but focus is on the settings page's user field; that field's own copy
    // wins, leaving the selected server's address off the clipboard.
    m_window->sPageControl1->setCurrentWidget(m_window->sTabSheet2);
    m_window->Edt_Usr->setFocus();
    m_window->Edt_Usr->selectAll();
    QTest::keyClick(m_window->Edt_Usr, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Clipboard(), QString("user"));
}

void TestCopy::detailsRowCopiesItsValue() {
    QVERIFY(ClickServer(*m_window, "201"));
    QTableWidget* details = m_window->ListView1;
    QVERIFY(details->isVisible());
    int ipRow = -1;
    for (int r = 0; r < details->rowCount(); ++r)
        if (details->item(r, 0)->text() == QStringLiteral("IP地址")) ipRow = r;
    QVERIFY(ipRow >= 0);

    SetClipboard("before");
    // The centre of the value cell in column 1, not of the caption cell.
    const QPoint at = details->visualItemRect(details->item(ipRow, 1)).center();
    QMenu* menu = m_window->DetailsMenu;
    // The request is answered before it returns: a menu that opens has said so.
    QSignalSpy opened(menu, &QMenu::aboutToShow);
    Q_EMIT details->customContextMenuRequested(at);
    QCOMPARE(opened.count(), 1);
    // Showing may need event processing, so this polls until the menu is visible.
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().first()->text(), QString("复制"));
    menu->actions().first()->trigger();
    menu->close();
    // The details panel joins addresses with a comma after each one, unlike the newline join of
    // the list's copy entry.
    QCOMPARE(Clipboard(), QString("198.51.100.1,198.51.100.2,"));

    // Outside every row there is nothing to copy: no menu.
    Q_EMIT details->customContextMenuRequested(QPoint(5, details->viewport()->height() - 2));
    // The spy still counts the one earlier opening, so no second menu was requested.
    QCOMPARE(opened.count(), 1);
    QVERIFY(!menu->isVisible());
}

void TestCopy::initialPasswordBoxCopies() {
    // Server 301 carries default_password in its record, so the box shows that value without
    // asking the provider.
    QVERIFY(ClickServer(*m_window, "301"));
    BoxAnswerer answer;
    // trigger returns only after the answerer has closed every box, so the checks need no waiting.
    m_window->Act_ReSetRootPwd->trigger();
    QVERIFY(answer.seen.found);
    QCOMPARE(answer.seen.value, QString("Init#Pass 1"));
    QCOMPARE(answer.seen.copied, QString("Init#Pass 1"));
    QVERIFY(answer.seen.stayedOpen);
}

void TestCopy::newPasswordBoxCopies() {
    // Server 201 has no default_password, so the new password comes from this scripted reply to
    // "resetpwd".
    m_provider.setEnvelopeFor("resetpwd", {{"success", 1}, {"msg", "N3w&Pass#2"}});
    QVERIFY(ClickServer(*m_window, "201"));
    BoxAnswerer answer;
    m_window->Act_ReSetRootPwd->trigger();
    // The reply arrives from a worker, so the test waits for the input box and then for the
    // workers to finish.
    QVERIFY(UiRecorder::waitUntil([&] { return answer.seen.found; }));
    QVERIFY(testsupport::WaitForNoWorkers());
    QCOMPARE(answer.seen.value, QString("N3w&Pass#2"));
    QCOMPARE(answer.seen.copied, QString("N3w&Pass#2"));
    QVERIFY(answer.seen.stayedOpen);
    // Drops the script so later tests get the provider's usual replies.
    m_provider.clearScripts();
}

void TestCopy::copyButtonOfAPlainInputBox() {
    // The button copies the password as given, even after the field was edited.
    bool checked = false;
    // Fires 30 ms later, inside the modal loop of ShowInputBox below.
    QTimer::singleShot(30, [&] {
        auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        QVERIFY(input);
        auto* buttons = input->findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QCOMPARE(buttons->buttons().size(), 3);  // 确定, 取消, 复制
        input->setTextValue("edited");
        SetClipboard("before");
        // Clicked after the text was changed to "edited"; the clipboard must still get "p@ss".
        input->findChild<QPushButton*>("CopyButton")->click();
        QCOMPARE(Clipboard(), QString("p@ss"));
        QVERIFY(input->isVisible());
        checked = true;
        input->reject();
    });
    ShowInputBox("提醒", "请复制root密码", "p@ss");
    // A failed check inside the lambda only returns from the lambda, leaving checked false, and
    // the failure shows here.
    QVERIFY(checked);
}

QTEST_MAIN(TestCopy)
#include "tst_copy.moc"
