// The main window as the user first meets it: the prompt for a missing
// account, the state of every command, and the notice routine.

#include <QAction>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include "UiRecorder.h"
#include "app/iMain.h"
#include "base/AppInfo.h"
#include "base/Boxes.h"
#include "base/SettingsFile.h"
#include "base/Translations.h"
#include "inventory/ServerListView.h"

// Receives URLs handed to it by QDesktopServices through its open slot and keeps them in call
// order, so a test can check what a click tried to open without starting a browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened << url; }
};

// Each private slot is run by QtTest as one test, and each test builds its own TMain against its
// own temporary settings.
class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // As the program does at start-up, before any window or box.
    void initTestCase() { InstallTranslations(); }
    void promptBeforeWindowWhenAccountMissing_data();
    void promptBeforeWindowWhenAccountMissing();
    void startStateOfTheMenu();
    void startStateOfTheWindow();
    void settingsPageLayout();
    void showMsg();
    void webLabelOpensMakerSite();
    void enterAnswersNoToAQuestion();
};

// Each row gives the settings file's contents, whether the account box must appear, and what
// Edt_Usr must show once TMain has loaded that file.
void TestMainWindow::promptBeforeWindowWhenAccountMissing_data() {
    QTest::addColumn<QByteArray>("file");  // empty: no settings file at all
    QTest::addColumn<bool>("prompt");
    QTest::addColumn<QString>("user");
    // The empty array makes the test skip writing, so TMain starts with no settings file at all.
    QTest::newRow("no file") << QByteArray() << true << "";
    QTest::newRow("user only") << QByteArray("[config]\nusr=dXNlcg==\n") << true << "user";
    QTest::newRow("password only") << QByteArray("[config]\npwd=cGFzcw==\n") << true << "";
    QTest::newRow("both empty") << QByteArray("[config]\nusr=\npwd=\n") << true << "";
    // Only this row, with both usr and pwd filled, lets the window start without asking.
    QTest::newRow("both set") << QByteArray("[config]\nusr=dXNlcg==\npwd=cGFzcw==\n") << false
                              << "user";
}

void TestMainWindow::promptBeforeWindowWhenAccountMissing() {
    QFETCH(QByteArray, file);
    QFETCH(bool, prompt);
    QFETCH(QString, user);
    testsupport::TempSettings settings;
    // Writing only for non-empty rows keeps the no-file case distinct from an empty file.
    if (!file.isEmpty()) {
        QFile f(settings.path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    testsupport::UiRecorder boxes(nullptr);  // the window does not exist yet
    // Any prompt is raised and answered inside this constructor, which is why the recorder must be
    // in place before it.
    TMain window;
    // The prompt was answered inside construction, so before the window could show.
    QVERIFY(!window.isVisible());
    QCOMPARE(boxes.log(), prompt ? QStringList{"box:请设置账号信息"} : QStringList{});
    // The user name read from the file stays in the field whether or not the prompt appeared.
    QCOMPARE(window.Edt_Usr->text(), user);
    testsupport::PaintWatch painted(&window);
    window.show();
    // Shown and painted, and the turn of the loop after that.
    QVERIFY(painted.waitForPaint());
    // One more turn of the event loop after the paint catches a prompt queued for after the show.
    QCoreApplication::processEvents();
    // Still one entry after the window has been shown and painted, so the prompt is never raised a
    // second time.
    QCOMPARE(boxes.log().size(), prompt ? 1 : 0);  // once only
    // Even after the prompt, the window opens on the first page and not on the settings page.
    QCOMPARE(window.sPageControl1->currentWidget(), window.sTabSheet1);
}

void TestMainWindow::startStateOfTheMenu() {
    testsupport::TempSettings settings("u", "p");
    TMain window;
    struct Entry {
        const char* name;
        const char* caption;
        bool enabled;
        bool visible;
    };
    // Listed in menu order; separators carry an empty caption and stay enabled, while server
    // commands start disabled, and Menu_boot is also hidden.
    const Entry expected[] = {
        {"Menu_refresh", "操作--刷新", false, true},
        {"Menu_boot", "操作--启动", false, false},
        {"Menu_reboot", "操作--重启", false, true},
        {"Menu_halt", "操作--关机", false, true},
        {"Menu_reos", "操作--重装系统", false, true},
        {"Menu_ResetPWD", "操作--重设Root密码", false, true},
        {"N10", "", true, true},
        {"N5", "开始自动刷新", true, true},
        {"N4", "", true, true},
        {"N1", "立刻刷新全部", true, true},
        // The copy commands come after everything above, behind a separator of their own.
        {"N11", "", true, true},
        {"Menu_copyIP", "复制IP", false, true},
        {"Menu_copyID", "复制编号", false, true},
        {"Menu_copyName", "复制名称", false, true},
        {"Menu_ssh", "打开 SSH", false, true},
        // Last, the export of the servers shown.
        {"N12", "", true, true},
        {"Menu_export", "导出列表…", true, true},
    };
    const QList<QAction*> entries = window.PopupMenu1->actions();
    // Comparing the count first makes an added or lost entry fail here, before the loop could
    // index past the end of expected.
    QCOMPARE(entries.size(), int(std::size(expected)));
    for (int i = 0; i < entries.size(); ++i) {
        const Entry& e = expected[i];
        QCOMPARE(entries[i]->objectName(), QString(e.name));
        QCOMPARE(entries[i]->text(), QString::fromUtf8(e.caption));
        QCOMPARE(entries[i]->isEnabled(), e.enabled);
        QCOMPARE(entries[i]->isVisible(), e.visible);
    }
    // Checks the four unnamed-caption entries really are separators and not actions with blank
    // text.
    QVERIFY(window.N10->isSeparator() && window.N4->isSeparator() && window.N11->isSeparator() &&
            window.N12->isSeparator());

    // The actions found by name start enabled and visible, even though the menu entries with the
    // same captions start disabled.
    const char* actions[][2] = {
        {"Act_RefAllServerInfo", "立刻刷新全部"}, {"Act_RefOneSvr", "操作--刷新"},
        {"Act_BootServer", "操作--启动"},         {"Act_shutdown", "操作--关机"},
        {"Act_ReinstallOS", "操作--重装系统"},    {"Act_ReSetRootPwd", "操作--重设Root密码"}};
    for (const auto& [name, caption] : actions) {
        auto* action = window.findChild<QAction*>(name);
        QVERIFY2(action, name);
        QCOMPARE(action->text(), QString::fromUtf8(caption));
        QVERIFY(action->isEnabled() && action->isVisible());
    }
}

// Checks the shown window before any refresh: title, size, pages, empty list, idle timer and the
// settings values loaded from the file.
void TestMainWindow::startStateOfTheWindow() {
    testsupport::TempSettings settings("u", "pass");
    TMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The title is the product name, three spaces, two dashes, three spaces, then MakerUrl().
    QCOMPARE(window.windowTitle(), "Quorvane   --   " + MakerUrl());
    QCOMPARE(window.size(), QSize(990, 638));
    // The two pages, then the events the refreshes found.
    QCOMPARE(window.sPageControl1->count(), 3);
    QCOMPARE(window.sPageControl1->tabText(0), QString("浏览"));
    QCOMPARE(window.sPageControl1->tabText(1), QString("配置"));
    QCOMPARE(window.sPageControl1->tabText(2), QString("事件"));
    QCOMPARE(window.sPageControl1->currentWidget(), window.sTabSheet1);

    ServerListView* list = window.ServerList;
    QCOMPARE(list->model()->columnCount(), 5);
    const QStringList captions{"编号", "名称", "IP", "更新", "状态"};
    // Widths in pixels, in the same column order as captions, so column 1 ("名称") is 300 wide.
    const int widths[] = {130, 300, 150, 180, 50};
    for (int c = 0; c < 5; ++c) {
        QCOMPARE(list->model()->headerData(c, Qt::Horizontal).toString(), captions[c]);
        QCOMPARE(list->columnWidth(c), widths[c]);
    }
    // No servers are listed until a refresh has run.
    QVERIFY(ServerRows(list).isEmpty());
    QVERIFY(list->isEnabled());
    QVERIFY(!window.SvrDetails->isVisible());
    QCOMPARE(window.statusText(), QString());
    QVERIFY(!window.Timer1->isActive());
    // The timer is idle at start but already holds a 60000 ms interval.
    QCOMPARE(window.Timer1->interval(), 60000);
    QCOMPARE(window.Edt_Pwd->echoMode(), QLineEdit::Password);
    QCOMPARE(window.Edt_Pwd->text(), QString("pass"));
    QCOMPARE(window.sDecimalSpinEdit1->value(), 10);
    QCOMPARE(window.sDecimalSpinEdit1->minimum(), 1);
    QCOMPARE(window.sDecimalSpinEdit1->maximum(), 120);
    QCOMPARE(window.sStatusPanel0->width(), 200);
    QVERIFY(window.sWebLabel1->text().contains("Tessmar: " + MakerUrl()));
    QVERIFY(window.sWebLabel1->text().contains("精选极品性价比服务器"));
    // Every name the program and its tests rely on is findable; the tray icon
    // once the window has been painted.
    QVERIFY(!window.findChild<QObject*>("TrayIcon1"));
    // Called explicitly here, so the tray icon can be found in the name check that follows.
    window.connectDesktop();
    for (const char* name :
         {"sPageControl1", "sTabSheet1", "ServerList", "SvrDetails", "ListView1",
          "sTabSheet2",    "sGroupBox2", "sLabel3",    "Edt_Usr",    "sLabel4",
          "Edt_Pwd",       "sButton2",   "sGroupBox1", "sLabel2",    "sDecimalSpinEdit1",
          "sStatusBar1",   "sWebLabel1", "PopupMenu1", "Timer1",     "TrayIcon1",
          "ActionList1"})
        QVERIFY2(window.findChild<QObject*>(name), name);
}

void TestMainWindow::settingsPageLayout() {
    testsupport::TempSettings settings("u", "p");
    TMain window;
    struct Place {
        QWidget* widget;
        QRect rect;
    };
    // Each rectangle is relative to the widget's parent, so the label and edit positions are
    // inside their group boxes.
    const Place places[] = {
        {window.sGroupBox2, {16, 24, 393, 177}},
        {window.sLabel3, {23, 40, 45, 15}},
        {window.Edt_Usr, {88, 37, 201, 23}},
        {window.sLabel4, {23, 88, 30, 15}},
        {window.Edt_Pwd, {88, 85, 201, 23}},
        {window.sButton2, {240, 128, 75, 25}},
        {window.sGroupBox1, {16, 248, 393, 113}},
        {window.sLabel2, {23, 48, 121, 15}},
        {window.sDecimalSpinEdit1, {168, 45, 121, 23}},
    };
    for (const Place& p : places) QCOMPARE(p.widget->geometry(), p.rect);
    QCOMPARE(window.sGroupBox2->title(), QString("用户信息"));
    QCOMPARE(window.sGroupBox1->title(), QString("自动刷新"));
    // Keyboard order: the auto-refresh box first, then name, password, save.
    QWidget* w = window.sDecimalSpinEdit1;
    QStringList order;
    // The focus chain is circular, so the 40-step bound ends the walk even if one of the three
    // widgets is never reached.
    for (int i = 0; i < 40 && order.size() < 3; ++i) {
        w = w->nextInFocusChain();
        // Widgets outside the three are skipped, and the contains check keeps a second pass around
        // the ring from adding names again.
        if (w == window.Edt_Usr || w == window.Edt_Pwd || w == window.sButton2)
            if (!order.contains(w->objectName())) order << w->objectName();
    }
    QCOMPARE(order, (QStringList{"Edt_Usr", "Edt_Pwd", "sButton2"}));
}

void TestMainWindow::showMsg() {
    testsupport::TempSettings settings("u", "p");
    TMain window;
    // Records the balloons the window raises so their count and last text and title can be read.
    testsupport::UiRecorder recorder(&window);
    // With false the message goes only to the status bar and no balloon is raised.
    window.ShowMsg("只在状态栏", false, "提示");
    QCOMPARE(window.statusText(), QString("只在状态栏"));
    QCOMPARE(recorder.balloonCount(), 0);

    window.ShowMsg("同一条", true, "提示");
    // Repeating the same message still raises a balloon each time, so the count reaches 2.
    window.ShowMsg("同一条", true, "提示");
    QCOMPARE(recorder.balloonCount(), 2);
    QCOMPARE(recorder.lastBalloon().text, QString("同一条"));
    QCOMPARE(recorder.lastBalloon().title, QString("提示"));

    const QString longText = QString(300, u'长');
    const QString longTitle = QString(70, u'T');
    // The status bar keeps the whole text, but the balloon clips it: 300 characters become the
    // first 255, and the 70-character title becomes the first 63.
    window.ShowMsg(longText, true, longTitle);
    QCOMPARE(window.statusText(), longText);
    QCOMPARE(recorder.balloonCount(), 3);
    QCOMPARE(recorder.lastBalloon().text, longText.left(255));
    QCOMPARE(recorder.lastBalloon().title, longTitle.left(63));
}

void TestMainWindow::webLabelOpensMakerSite() {
    testsupport::TempSettings settings("u", "p");
    TMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    UrlCatcher catcher;
    const QString scheme = QUrl(MakerUrl()).scheme();
    // Opens of URLs with the maker URL's scheme now go to catcher.open instead of the system
    // handler.
    QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    QTest::mouseClick(window.sWebLabel1, Qt::LeftButton);
    // Unset before the comparison, so a failing QCOMPARE cannot leave the handler installed for
    // later tests.
    QDesktopServices::unsetUrlHandler(scheme);
    QCOMPARE(catcher.opened, QList<QUrl>{QUrl(MakerUrl())});
}

void TestMainWindow::enterAnswersNoToAQuestion() {
    // A question guards a reset or an erase: a stray Enter must not confirm it.
    QString shown;
    // AskYesNo blocks in its own modal loop, so the timer fires inside that loop to read the box
    // and press Return.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        shown = box->windowTitle() + "|" + box->text() + "|" +
                box->button(QMessageBox::Yes)->text() + "|" + box->button(QMessageBox::No)->text();
        // Return triggers the box's default button, so the false result below shows that No is the
        // default.
        QTest::keyClick(box, Qt::Key_Return);
    });
    QVERIFY(!AskYesNo("第一行\r\n第二行"));
    // The \r\n given to AskYesNo appears as a plain \n in the box text, and the title is the bare
    // product name.
    QCOMPARE(shown, QString("Quorvane|第一行\n第二行|是(&Y)|否(&N)"));
}

// Creates the application object and runs the slots in their declared order, initTestCase first.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
