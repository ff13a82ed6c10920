// Selecting servers in the real main window: the popup menu must offer exactly
// the commands the selected kind of server supports, the details panel must
// follow the selection, and the console row must open only web pages.

#include <memory>

#include <QAction>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTranslator>
#include <QtTest>

#include "MarkingTranslator.h"
#include "UiRecorder.h"
#include "app/iMain.h"
#include "inventory/ServerCache.h"
#include "inventory/ServerListView.h"

namespace {

// Object names of the six popup-menu actions, found by findChild in menu(); every expected menu
// list below follows this order.
const char* const kEntries[] = {"Menu_refresh", "Menu_boot", "Menu_reboot",
                                "Menu_halt",    "Menu_reos", "Menu_ResetPWD"};

// The records every test starts from: one of each kind, a row without an id,
// a record of an unknown kind and a VPS whose memory list is broken.
const char* const kRecords[][2] = {
    {"ds1101", R"({"servertype":"ds1","id":"101","active":"1","name":"db",)"
               R"("ipaddress":"203.0.113.5","reftime":"06-01 10:00:00"})"},
    {"vs1201", R"({"servertype":"vs1","id":"201","status":"online","hostname":"web",)"
               R"("ips":["198.51.100.1"],"cpu":2,"reftime":"06-01 10:00:01"})"},
    {"vs2301", R"({"servertype":"vs2","id":"301","server_state":"ok","label":"app",)"
               R"("main_ip":"192.0.2.10","kvm_url":"https://console.example/vnc?t=301",)"
               R"("cost_per_month":3.99,"reftime":"06-01 10:00:02"})"},
    {"vs3401", R"({"servertype":"vs3","id":"401","vmstat":"online","hostname":"vps",)"
               R"("ipaddress":"192.0.2.3","bw":"1073741824,0,1073741824,0",)"
               R"("reftime":"06-01 10:00:03"})"},
    {"vs2", R"({"servertype":"vs2","id":"","label":"no id","reftime":"06-01 10:00:04"})"},
    {"xx501", R"({"servertype":"xx","id":"501","reftime":"06-01 10:00:05"})"},
    {"vs3402", R"({"servertype":"vs3","id":"402","hostname":"broken",)"
               R"("bw":"1073741824,0,1073741824,0","mem":"1048576,abc,1,1","reftime":"r"})"},
};

// What the six entries show for each kind, in menu order.
const QStringList kDs1Menu = {
    "Menu_refresh:on:shown:操作--刷新",     "Menu_boot:off:hidden:独服不支持启动",
    "Menu_reboot:on:shown:操作--启动/重启", "Menu_halt:off:shown:独服不支持关机",
    "Menu_reos:on:shown:操作--重装系统",    "Menu_ResetPWD:off:shown:独服不支持重设密码"};
// Each line reads name:enabled:visibility:caption, as menu() builds it. Against ds1 every entry is
// enabled here; the boot entry stays hidden while enabled, and the reset entry has its own
// caption.
const QStringList kVs1Menu = {
    "Menu_refresh:on:shown:操作--刷新",     "Menu_boot:on:hidden:操作--启动",
    "Menu_reboot:on:shown:操作--启动/重启", "Menu_halt:on:shown:操作--关机",
    "Menu_reos:on:shown:操作--重装系统",    "Menu_ResetPWD:on:shown:操作--重设Root密码"};
// The same as vs1 except for the caption of the reset entry.
const QStringList kVs2Menu = {
    "Menu_refresh:on:shown:操作--刷新",     "Menu_boot:on:hidden:操作--启动",
    "Menu_reboot:on:shown:操作--启动/重启", "Menu_halt:on:shown:操作--关机",
    "Menu_reos:on:shown:操作--重装系统",    "Menu_ResetPWD:on:shown:操作--取得初始密码"};
// The only kind whose boot entry is shown; the reinstall and reset entries are off, and the reboot
// caption differs from the other kinds.
const QStringList kVs3Menu = {
    "Menu_refresh:on:shown:操作--刷新",   "Menu_boot:on:shown:操作--启动",
    "Menu_reboot:on:shown:操作--重启",    "Menu_halt:on:shown:操作--关机",
    "Menu_reos:off:shown:操作--重装系统", "Menu_ResetPWD:off:shown:操作--取得初始密码"};

// The state after the selection is lost, given the captions the entries had.
QStringList AllOff(const QStringList& before) {
    // Splitting on ':' and joining again gives back the caption unchanged even if it holds a
    // colon, because only fields 1 and 2 are rewritten.
    QStringList out;
    for (const QString& line : before) {
        QStringList f = line.split(':');
        f[1] = "off";
        // With nothing selected the boot entry is hidden for every kind, the same state
        // startsWithEverythingOff expects at start.
        if (f[0] == "Menu_boot") f[2] = "hidden";
        out << f.join(':');
    }
    return out;
}

}  // namespace

// Stands in for the desktop's browser so that nothing is launched.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // URLs in the order they were handed over; init empties it before each test.
    QStringList opened;
public Q_SLOTS:
    // The slot name must match the "open" given to setUrlHandler, which calls it in place of the
    // desktop's handler.
    void open(const QUrl& url) { opened << url.toString(); }
};

// Each test gets a new TMain and a ServerCache refilled from kRecords by init; the saved
// credentials and URL handlers last for the whole run.
class TestSelection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void startsWithEverythingOff();
    void menuFollowsKind_data();
    void menuFollowsKind();
    void losingSelectionDisablesAndKeepsCaptions();
    void panelOpensNarrowsListAndCloses();
    void rowWithoutIdClosesPanelButSetsMenu();
    void rowOfUnknownKindChangesNothing();
    void recordGoneFromCacheOpensEmptyPanel();
    void badResourceListReportsAndStillSetsMenu();
    void selectionLostDuringErrorBoxWins();
    void consoleRowOpens_data();
    void consoleRowOpens();
    void consoleUsesTopmostSelectedRow();
    void translatedPanelAndMenu();

private:
    QStringList menu() const;
    QStringList details() const;
    QModelIndex row(const QString& id, int group) const;
    void clickRow(const QModelIndex& row);
    void clickDetail(int row, Qt::KeyboardModifiers modifiers = {});
    int detailRowOf(const QString& caption) const;

    // Kept for the whole run so credentials exist each time init creates a window; released last,
    // in cleanupTestCase.
    std::unique_ptr<testsupport::TempSettings> m_settings;
    // Created in init and destroyed in cleanup, so no selection or panel state passes from one
    // test to the next.
    std::unique_ptr<TMain> m_window;
    UrlCatcher m_browser;
};

void TestSelection::initTestCase() {
    // Saved credentials: no account prompt while the window is created.
    m_settings = std::make_unique<testsupport::TempSettings>("user", "pass");
    // A fixed default locale, so the run does not follow the machine's own.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Every scheme a console row might carry, including those it must refuse, goes to m_browser: a
    // URL opened wrongly shows up in opened instead of starting a program.
    for (const char* scheme : {"http", "https", "file", "javascript", "ftp"})
        QDesktopServices::setUrlHandler(scheme, &m_browser, "open");
}

// The window is shown before the cache is filled; RebuildServerList then builds the list rows from
// the cache.
void TestSelection::init() {
    m_window = std::make_unique<TMain>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Clears records left by an earlier test, including the ones consoleRowOpens appends itself.
    ServerCache.clear();
    for (const auto& record : kRecords)
        ServerCache.append(QString::fromUtf8(record[0]), QString::fromUtf8(record[1]));
    RebuildServerList();
    m_browser.opened.clear();
}

// The window goes first, then the cache it reads from.
void TestSelection::cleanup() {
    m_window.reset();
    ServerCache.clear();
}

void TestSelection::cleanupTestCase() {
    for (const char* scheme : {"http", "https", "file", "javascript", "ftp"})
        QDesktopServices::unsetUrlHandler(scheme);
    m_settings.reset();
}

// One line per entry of kEntries; an action that cannot be found gives "name:missing", so any
// comparison with an expected list fails.
QStringList TestSelection::menu() const {
    QStringList out;
    for (const char* name : kEntries) {
        auto* entry = m_window->findChild<QAction*>(QLatin1String(name));
        if (!entry) {
            out << QString::fromLatin1(name) + ":missing";
            continue;
        }
        // Qt reports a hidden action as disabled whatever it was set to; the
        // entry's own setting shows once it is visible, so look at it that way.
        const bool visible = entry->isVisible();
        if (!visible) entry->setVisible(true);
        const bool enabled = entry->isEnabled();
        // Restores the visibility, so reading the menu leaves its state as it was.
        if (!visible) entry->setVisible(false);
        out << QStringList{QString::fromLatin1(name), enabled ? "on" : "off",
                           visible ? "shown" : "hidden", entry->text()}
                   .join(':');
    }
    return out;
}

// One "caption=value" line per panel row; it expects both column items to exist in every row.
QStringList TestSelection::details() const {
    QStringList out;
    const QTableWidget* list = m_window->ListView1;
    for (int r = 0; r < list->rowCount(); ++r)
        out << list->item(r, 0)->text() + "=" + list->item(r, 1)->text();
    return out;
}

// Returns the first row whose shown text equals id and whose RowGroupRole equals group, or an
// invalid index, which clickRow then rejects.
QModelIndex TestSelection::row(const QString& id, int group) const {
    for (const QModelIndex& r : ServerRows(m_window->ServerList))
        if (r.data().toString() == id && r.data(RowGroupRole).toInt() == group) return r;
    return {};
}

// Selects as a user does: a left click on the row.
void TestSelection::clickRow(const QModelIndex& row) {
    QVERIFY(row.isValid());
    ServerListView* list = m_window->ServerList;
    // Scrolling first keeps visualRect inside the viewport, so the click lands on the row.
    list->scrollTo(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
    // Checks that the click really selected the row, not just that it was sent.
    QVERIFY(list->selectionModel()->isSelected(row));
}

void TestSelection::clickDetail(int r, Qt::KeyboardModifiers modifiers) {
    QTableWidget* list = m_window->ListView1;
    // A -1 from detailRowOf fails here, before any click is sent.
    QVERIFY(r >= 0 && r < list->rowCount());
    QVERIFY(list->isVisible());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->visualItemRect(list->item(r, 0)).center());
}

// Exact match on the caption in column 0; -1 when no row has it.
int TestSelection::detailRowOf(const QString& caption) const {
    for (int r = 0; r < m_window->ListView1->rowCount(); ++r)
        if (m_window->ListView1->item(r, 0)->text() == caption) return r;
    return -1;
}

void TestSelection::startsWithEverythingOff() {
    // Before any selection all entries are off and boot is hidden; the reboot caption matches
    // vs3's and the reset caption matches vs1's.
    QCOMPARE(menu(),
             QStringList({"Menu_refresh:off:shown:操作--刷新", "Menu_boot:off:hidden:操作--启动",
                          "Menu_reboot:off:shown:操作--重启", "Menu_halt:off:shown:操作--关机",
                          "Menu_reos:off:shown:操作--重装系统",
                          "Menu_ResetPWD:off:shown:操作--重设Root密码"}));
    QVERIFY(!m_window->SvrDetails->isVisible());
}

void TestSelection::menuFollowsKind_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("group");
    QTest::addColumn<QStringList>("expected");
    // The group numbers 0 to 3 are the groups the ds1, vs1, vs2 and vs3 rows sit in.
    QTest::newRow("ds1") << "101" << 0 << kDs1Menu;
    QTest::newRow("vs1") << "201" << 1 << kVs1Menu;
    QTest::newRow("vs2") << "301" << 2 << kVs2Menu;
    QTest::newRow("vs3") << "401" << 3 << kVs3Menu;
}

void TestSelection::menuFollowsKind() {
    QFETCH(QString, id);
    QFETCH(int, group);
    QFETCH(QStringList, expected);
    // Whatever was selected before, nothing of its state may linger.
    const QList<QPair<QString, int>> before = {
        {"", -1}, {"101", 0}, {"201", 1}, {"301", 2}, {"401", 3}};
    for (const auto& [priorId, priorGroup] : before) {
        m_window->ServerList->clearSelection();
        // A group of -1 means the target is selected with nothing selected before it.
        if (priorGroup >= 0) clickRow(row(priorId, priorGroup));
        clickRow(row(id, group));
        // On failure the message names the earlier selection and the menu actually shown.
        QVERIFY2(menu() == expected,
                 qPrintable("after " + (priorId.isEmpty() ? "nothing" : priorId) + ": " +
                            menu().join(" | ")));
        QVERIFY(m_window->SvrDetails->isVisible());
    }
}

void TestSelection::losingSelectionDisablesAndKeepsCaptions() {
    const QList<QPair<QString, int>> servers = {{"101", 0}, {"201", 1}, {"301", 2}, {"401", 3}};
    for (const auto& [id, group] : servers) {
        clickRow(row(id, group));
        const QStringList selected = menu();
        const QStringList rows = details();
        QVERIFY(!rows.isEmpty());
        m_window->ServerList->clearSelection();
        // Each kind's captions must survive the loss of selection; only states and boot's
        // visibility change.
        QCOMPARE(menu(), AllOff(selected));
        QVERIFY(!m_window->SvrDetails->isVisible());
        QCOMPARE(details(), rows);  // hidden, not removed
    }
}

void TestSelection::panelOpensNarrowsListAndCloses() {
    ServerListView* list = m_window->ServerList;
    QVERIFY(!m_window->SvrDetails->isVisible());
    const int fullWidth = list->width();

    clickRow(row("101", 0));
    QVERIFY(m_window->SvrDetails->isVisible());
    // QTRY_COMPARE waits, since the list may reach its new width only after layout events; it
    // loses exactly the panel's 300 pixels.
    QTRY_COMPARE(list->width(), fullWidth - 300);
    QCOMPARE(m_window->SvrDetails->width(), 300);
    // Only fields the record holds get a row: the ds1 record's type, id and reftime give none.
    QCOMPARE(details(), QStringList({"API状态=1", "名称=db", "IP地址=203.0.113.5"}));

    list->clearSelection();
    QVERIFY(!m_window->SvrDetails->isVisible());
    QTRY_COMPARE(list->width(), fullWidth);

    // The panel reads the cache at each selection, not only at a rebuild.
    ServerCache.replaceValue(0, R"({"servertype":"ds1","id":"101","active":"0","name":"db-new"})");
    clickRow(row("101", 0));
    QVERIFY(m_window->SvrDetails->isVisible());
    QTRY_COMPARE(list->width(), fullWidth - 300);
    QCOMPARE(details(), QStringList({"API状态=0", "名称=db-new"}));

    // A different server replaces the rows rather than adding to them.
    clickRow(row("201", 1));
    // The one-element ips list is shown with a trailing comma, and the numeric cpu as text.
    QCOMPARE(details(),
             QStringList({"API状态=online", "主机名=web", "IP地址=198.51.100.1,", "CPU核心=2"}));
}

void TestSelection::rowWithoutIdClosesPanelButSetsMenu() {
    clickRow(row("401", 3));
    QVERIFY(m_window->SvrDetails->isVisible());
    QVERIFY(m_window->ListView1->rowCount() > 0);

    // The row with empty text in group 2 is the vs2 record whose id is empty.
    clickRow(row("", 2));
    QVERIFY(!m_window->SvrDetails->isVisible());
    QCOMPARE(m_window->ListView1->rowCount(), 0);
    // Even though the panel closes and is emptied, the menu takes the vs2 state.
    QCOMPARE(menu(), kVs2Menu);
}

void TestSelection::rowOfUnknownKindChangesNothing() {
    clickRow(row("401", 3));
    const QStringList rows = details();

    // Selecting this row keeps the menu, the panel and its rows exactly as the vs3 selection left
    // them.
    clickRow(row("", GroupNone));
    QCOMPARE(menu(), kVs3Menu);
    QVERIFY(m_window->SvrDetails->isVisible());
    QCOMPARE(details(), rows);
}

void TestSelection::recordGoneFromCacheOpensEmptyPanel() {
    // A persistent index, taken while the row exists, stays valid across the cache being cleared.
    const QPersistentModelIndex web = row("201", 1);
    clickRow(row("101", 0));
    // As while a refresh-all is replacing the cache: the list still shows the row.
    ServerCache.clear();
    clickRow(web);
    QVERIFY(m_window->SvrDetails->isVisible());
    QCOMPARE(m_window->ListView1->rowCount(), 0);
    // The menu still follows the row's group, vs1, though the panel has nothing to show.
    QCOMPARE(menu(), kVs1Menu);
}

void TestSelection::badResourceListReportsAndStillSetsMenu() {
    clickRow(row("101", 0));
    // Created after the first selection, so only the report for the broken record is counted.
    testsupport::UiRecorder recorder(m_window.get());

    clickRow(row("402", 3));
    QVERIFY(recorder.waitForCount(1));
    QCOMPARE(recorder.log().size(), 1);
    // The record's memory list holds "abc" as its second amount.
    QVERIFY2(recorder.log().first().startsWith("error:“abc”不是有效的整数"),
             qPrintable(recorder.log().first()));
    // The rows before the bad amount stay; nothing after it is shown.
    QCOMPARE(details(), QStringList({"名称=broken", "流量=1 G", "  已用=0 G", "  剩余=1 G",
                                     "  使用率=0 %", "内存=1 M"}));
    QVERIFY(m_window->SvrDetails->isVisible());
    QCOMPARE(menu(), kVs3Menu);
}

void TestSelection::selectionLostDuringErrorBoxWins() {
    clickRow(row("101", 0));
    const QStringList ds1Captions = menu();

    // While the error box is up, the selection goes (as when a refresh rebuilds
    // the list); the entries must then stay off instead of following the box.
    QString boxText;
    // Polls every 5 ms; it can fire while the error box runs its own event loop inside
    // setCurrentIndex.
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        // Stops before acting, so the box is handled once.
        watcher.stop();
        boxText = box->text();
        m_window->ServerList->clearSelection();
        box->button(QMessageBox::Ok)->click();
    });
    watcher.start(5);
    const QPersistentModelIndex broken = row("402", 3);
    // Returns only after the box is closed, so by the next line the selection has already been
    // cleared.
    m_window->ServerList->setCurrentIndex(broken);
    // Stops the timer in case no box ever appeared.
    watcher.stop();

    QVERIFY2(boxText.startsWith("“abc”不是有效的整数"), qPrintable(boxText));
    QVERIFY(!m_window->ServerList->selectionModel()->isSelected(broken));
    // The entries stay off with ds1's captions: vs3's state never took over.
    QCOMPARE(menu(), AllOff(ds1Captions));
    QVERIFY(!m_window->SvrDetails->isVisible());
}

void TestSelection::consoleRowOpens_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("https") << "https://console.example/vnc?token=a1"
                           << QStringList{"https://console.example/vnc?token=a1"};
    QTest::newRow("http with port")
        << "http://192.0.2.10:6080/vnc.html" << QStringList{"http://192.0.2.10:6080/vnc.html"};
    // Eleven characters is long enough to be opened; the ten-character URL in the next row is
    // refused.
    QTest::newRow("eleven characters") << "https://a.b" << QStringList{"https://a.b"};
    QTest::newRow("ten characters") << "http://a.b" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
    // Each remaining row is refused by its scheme or by having none, though a handler exists for
    // each scheme.
    QTest::newRow("local file") << "file:///etc/passwd" << QStringList{};
    QTest::newRow("script") << "javascript:alert(document.cookie)" << QStringList{};
    QTest::newRow("other scheme") << "ftp://files.example/image.iso" << QStringList{};
    QTest::newRow("no scheme") << "console.example/vnc" << QStringList{};
}

void TestSelection::consoleRowOpens() {
    QFETCH(QString, url);
    QFETCH(QStringList, opened);
    QString escaped = url;
    // Backslashes are doubled before quotes are escaped, so the backslashes added for quotes are
    // not doubled again; the URL then sits in the record as a valid JSON string.
    escaped.replace("\\", "\\\\").replace("\"", "\\\"");
    // The cost field gives the panel a price row, used below as a second row that must not open
    // anything.
    ServerCache.append("vs2901", R"({"servertype":"vs2","id":"901","label":"c","kvm_url":")" +
                                     escaped + R"(","cost_per_month":1})");
    RebuildServerList();
    // Group 2 is where vs2 rows sit.
    clickRow(row("901", 2));
    const int vnc = detailRowOf("打开VNC");
    QVERIFY(vnc >= 0);

    // Other rows never open anything, whatever the console row holds.
    clickDetail(detailRowOf("名称"));
    clickDetail(detailRowOf("价格"));
    QCOMPARE(m_browser.opened, QStringList());

    clickDetail(vnc);
    QCOMPARE(m_browser.opened, opened);
}

void TestSelection::consoleUsesTopmostSelectedRow() {
    clickRow(row("301", 2));
    const int name = detailRowOf("名称");
    const int vnc = detailRowOf("打开VNC");
    const int price = detailRowOf("价格");
    // The checks below rely on this order: name above the console row, price below it.
    QVERIFY(name >= 0 && name < vnc && vnc < price);
    const QString console = "https://console.example/vnc?t=301";

    clickDetail(vnc);
    QCOMPARE(m_browser.opened, QStringList{console});
    // Adding a row below: the console row is still the topmost selected one.
    clickDetail(price, Qt::ControlModifier);
    QCOMPARE(m_browser.opened, QStringList({console, console}));
    // Adding a row above it: that one is now first, and it is not the console.
    clickDetail(name, Qt::ControlModifier);
    QCOMPARE(m_browser.opened, QStringList({console, console}));
    // All three rows stay selected after the last click.
    QCOMPARE(m_window->ListView1->selectionModel()->selectedRows().size(), 3);
}

void TestSelection::translatedPanelAndMenu() {
    testsupport::MarkingTranslator english;
    QVERIFY(QCoreApplication::installTranslator(&english));
    // Removes the translator even when a check below ends the test early.
    const auto restore = qScopeGuard([&] { QCoreApplication::removeTranslator(&english); });

    clickRow(row("101", 0));
    // The translator marks texts with "EN:"; the menu caption must pass through it.
    QCOMPARE(menu().filter("Menu_halt:"), QStringList{"Menu_halt:off:shown:EN:独服不支持关机"});
    clickRow(row("301", 2));
    QCOMPARE(menu().filter("Menu_ResetPWD:"),
             QStringList{"Menu_ResetPWD:on:shown:EN:操作--取得初始密码"});
    const QStringList rows = details();
    QVERIFY(!rows.isEmpty());
    for (const QString& line : rows)
        QVERIFY2(line.startsWith("EN:") || line.startsWith("IP="), qPrintable(line));

    // The console row is found by what it is, not by its Chinese caption.
    QCOMPARE(detailRowOf("打开VNC"), -1);
    const int vnc = detailRowOf("EN:打开VNC");
    QVERIFY(vnc >= 0);
    clickDetail(detailRowOf("EN:名称"));
    QCOMPARE(m_browser.opened, QStringList());
    clickDetail(vnc);
    QCOMPARE(m_browser.opened, QStringList{"https://console.example/vnc?t=301"});
}

QTEST_MAIN(TestSelection)
#include "tst_selection.moc"
