// The reinstall command: the OS list fetched for the selected server, the dialog
// it fills, the dialog's safeguards, and what a confirmed reinstall sends.

#include <functional>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "FakeProvider.h"
#include "UiRecorder.h"
#include "app/iMain.h"
#include "base/AppLook.h"
#include "inventory/ServerListView.h"
#include "operations/OsList.h"
#include "operations/iOSInstall.h"

using testsupport::UiRecorder;
using testsupport::WaitForNoWorkers;
using Json = nlohmann::ordered_json;

// Registering the JSON type lets the data-driven tests carry scripted lists through
// QTest::addColumn and QFETCH; without it the Json columns would not compile.
Q_DECLARE_METATYPE(Json)

namespace {

// Expected entries of the recorder's log take the form kind, a colon, then the shown text. Tests
// compare the whole log in order, so one extra or missing entry fails.
const QString kDialog = QStringLiteral("dialog:OSForm");
// The box shown when confirm is clicked while the check box is clear; checksInOrder shows this
// test comes before the choice test.
const QString kTickFirst = QStringLiteral("box:请先了解此操作的风险");
// The box shown when the check box is ticked but no entry is chosen, either with index -1 or with
// an empty list.
const QString kChooseFirst = QStringLiteral("box:请先选择系统");
// The question asked once both checks pass; the answer queued with queueAnswers decides whether a
// reinstall request is sent or the dialog stays open.
const QString kWarning = QStringLiteral(
    "question:"
    "重装系统会清除服务器内所有数据，\n物理机安装大约需要一个小时，云服务器大约需要数分钟。");
// Logged after a confirmed reinstall, ahead of the success notice and, for vs1, the password
// entry.
const QString kSubmitted = QStringLiteral("notice:重装系统已提交");
// Both entries appear whenever the list cannot be used; an unreachable provider or a non-JSON body
// adds a connection notice in front of them.
const QStringList kListFailed = {QStringLiteral("notice:取操作系统列表出错"),
                                 QStringLiteral("box:取操作系统列表出错，无法重装系统")};

// One server of each kind the command serves, from the fake provider's account.
const QString kDs1 = QStringLiteral("10234");
// These ids must match first-column text in the refreshed server list, or select fails the test.
const QString kVs1 = QStringLiteral("73519");
const QString kVs2 = QStringLiteral("30421877");

// Base64 of the UTF-8 bytes, the form in which ds1 list names arrive; Base64 output has no commas,
// so names can be joined with them.
QString B64(const QString& text) { return QString::fromLatin1(text.toUtf8().toBase64()); }

// Wraps a payload as the provider's reply with success set to the number 1; listNotAvailable shows
// that 0 or the string "1" is refused.
Json Envelope(const Json& msg) { return Json{{"success", 1}, {"msg", msg}}; }

// Scripted lists, not in key order, so that sorting would show.
Json Ds1List() {
    // A ds1 list is one JSON string of comma-joined Base64 names. Blanks, Chinese, '+' and '&'
    // here test that the chosen name is sent intact as data.
    return (B64(QStringLiteral("Windows Server 2019 数据中心版")) + ',' +
            B64(QStringLiteral("CentOS 7.9 64位")) + ',' +
            B64(QStringLiteral("Rocky Linux 9 + cPanel & WHM")))
        .toStdString();
}
// A vs1 list is an object of key to {name}. The dialog shows "key:name", and key "20:50" holds a
// colon, so the sent key is cut to "20".
Json Vs1List() {
    return Json{{"9", {{"name", "CentOS 7 x86_64"}}},
                {"20:50", {{"name", "Debian 12"}}},
                {"1003", {{"name", "Ubuntu 22.04"}}}};
}
// A vs2 list is an object of key to a plain name string; "L" checks that a one-letter name is
// still listed.
Json Vs2List() { return Json{{"7", "L"}, {"535", "Arch Linux x64 (滚动更新)"}, {"10", "Ubuntu"}}; }

// Collects the text of every entry in index order, so whole lists can be compared, order included.
QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

}  // namespace

// Every test function shares one window and one dialog. init resets the provider before each test;
// cleanup then requires that no worker is running and the dialog is closed, so a test that leaves
// it open fails.
class TestReinstall : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void dialogLayout();
    void opensFilled_data();
    void opensFilled();
    void confirmSendsChoice_data();
    void confirmSendsChoice();
    void checksInOrder();
    void refusedWarningKeepsChoices();
    void everyOpeningStartsAfresh();
    void emptyList_data();
    void emptyList();
    void listNotAvailable_data();
    void listNotAvailable();
    void hugeListFailsAsAnyOther();
    void longListOpensCut();
    void firstReinstallMakesTheDialog();

private:
    // Makes current the row whose first cell equals id; the menu command acts on that row's
    // server.
    void select(const QString& id);
    // Returns the text of column 2 of the matching row, or an empty string when no row matches, so
    // callers check it.
    QString ipOf(const QString& id);
    // Chooses the reinstall entry for the server; the handler drives the dialog
    // while it is open and must close it.
    void reinstall(const QString& id, std::function<void(TOSForm*)> handler);
    // Presses the confirm button; callers read the dialog's visibility straight after, so a failed
    // check shows as the dialog still being open.
    void click(TOSForm* form) { QTest::mouseClick(form->sButton1, Qt::LeftButton); }

    // Serves the listos and reinstallos replies as scripted and keeps every request it receives,
    // for counting and inspection.
    fake::FakeProvider m_provider;
    std::unique_ptr<testsupport::TempSettings> m_settings;
    std::unique_ptr<TMain> m_window;
    // Owned by the window as its Qt parent; firstReinstallMakesTheDialog deletes it and takes over
    // the one the window makes.
    TOSForm* m_form = nullptr;
    // Records dialogs, boxes, questions, notices and inputs in order, and answers questions from a
    // queue.
    std::unique_ptr<UiRecorder> m_ui;
};

// Starts the provider and points the application at it before the window is built. It then
// refreshes all servers, so that select and ipOf find rows.
void TestReinstall::initTestCase() {
    QVERIFY(m_provider.start());
    testsupport::UseProvider(m_provider);
    m_settings = std::make_unique<testsupport::TempSettings>("demo", "demo");
    m_window = std::make_unique<TMain>();
    // Built up front as a child of the window; reinstall checks that the dialog that opens is this
    // same object.
    m_form = new TOSForm(m_window.get());
    m_window->show();
    m_ui = std::make_unique<UiRecorder>(m_window.get());

    m_window->Act_RefAllServerInfo->trigger();
    // Waiting for the completion notice, then for idle workers, ensures the server rows are filled
    // before any test runs.
    QVERIFY(m_ui->waitForEntry(QStringLiteral("notice:全部服务器信息刷新完成")));
    QVERIFY(WaitForNoWorkers());
}

void TestReinstall::init() {
    m_provider.clearScripts();
    m_provider.clearRequests();
    // Each test starts with no scripts and no requests, so request counts start at zero. A
    // scripted reinstall reply of "NewPw-1" is what appears later in the vs1 password entry.
    m_provider.setEnvelopeFor(QStringLiteral("reinstallos"), Envelope("NewPw-1"));
    m_ui->clear();
}

void TestReinstall::cleanup() {
    QVERIFY(WaitForNoWorkers());
    // Each test must leave the dialog closed; reinstall's handler rejects it if the test did not.
    QVERIFY(!m_form->isVisible());
}

void TestReinstall::select(const QString& id) {
    for (const QModelIndex& row : ServerRows(m_window->ServerList)) {
        if (row.data().toString() != id) continue;
        m_window->ServerList->setCurrentIndex(row);
        return;
    }
    QFAIL(qPrintable("no row for " + id));
}

QString TestReinstall::ipOf(const QString& id) {
    for (const QModelIndex& row : ServerRows(m_window->ServerList))
        if (row.data().toString() == id) return testsupport::CellText(row, 2);
    return {};
}

// The handler is installed before the trigger because the dialog opens during it. It is cleared
// afterwards so later dialogs do not reach it. The by-reference capture is fine because trigger
// returns before this method does.
void TestReinstall::reinstall(const QString& id, std::function<void(TOSForm*)> handler) {
    select(id);
    m_ui->setDialogHandler([&](QWidget* dialog) {
        auto* form = qobject_cast<TOSForm*>(dialog);
        QVERIFY(form == m_form);
        handler(form);
        if (form->isVisible()) form->reject();  // also after a failed check
    });
    // Also proves the command is offered for the selected server kind.
    QVERIFY(m_window->Menu_reos->isEnabled());
    m_window->Menu_reos->trigger();
    m_ui->setDialogHandler({});
    // Waits for background work so the provider's request list is complete before callers count
    // it.
    QVERIFY(WaitForNoWorkers());
}

// Checks the dialog's fixed geometry, widget parents, texts, colours and tab order. Equal minimum
// and maximum sizes keep it from being resized.
void TestReinstall::dialogLayout() {
    TOSForm* form = m_form;
    QCOMPARE(form->windowTitle(), QStringLiteral("重新安装操作系统"));
    QCOMPARE(form->size(), QSize(582, 296));
    QCOMPARE(form->minimumSize(), QSize(582, 296));
    QCOMPARE(form->maximumSize(), QSize(582, 296));
    QCOMPARE(form->font().pixelSize(), DialogFont().pixelSize());

    // The design rectangle gives the drawn position and the smallest allowed size; sLabel3 has
    // size 0×0, so any size passes for it.
    struct Placed {
        QWidget* widget;
        const char* name;
        QWidget* parent;
        QRect design;
    };
    const Placed placed[] = {
        {form->sLabel3, "sLabel3", form, QRect(16, 16, 0, 0)},
        {form->sComboBox1, "sComboBox1", form, QRect(16, 35, 553, 21)},
        {form->sGroupBox1, "sGroupBox1", form, QRect(16, 81, 553, 137)},
        {form->sLabel2, "sLabel2", form->sGroupBox1, QRect(2, 15, 549, 76)},
        {form->sCheckBox1, "sCheckBox1", form->sGroupBox1, QRect(376, 105, 121, 17)},
        {form->sButton1, "sButton1", form, QRect(408, 240, 105, 25)},
    };
    for (const Placed& p : placed) {
        QVERIFY2(p.widget, p.name);
        // findChild by name proves that the member and the object name refer to the same widget.
        QCOMPARE(p.widget, form->findChild<QWidget*>(QLatin1String(p.name)));
        QCOMPARE(p.widget->parentWidget(), p.parent);
        const QRect g = p.widget->geometry();
        // Positions as drawn; a size may only grow so that Chinese text is not cut.
        QCOMPARE(g.topLeft(), p.design.topLeft());
        QVERIFY2(g.width() >= p.design.width() && g.height() >= p.design.height(), p.name);
        QVERIFY2(p.parent->rect().contains(g), p.name);
        // A widget shorter than its minimum size hint would clip its text.
        QVERIFY2(g.height() >= p.widget->minimumSizeHint().height(), p.name);
    }
    // Growing must not push one control over the next.
    QVERIFY(form->sComboBox1->geometry().bottom() < form->sGroupBox1->y());
    // The label sits above the list, which sits above the group box; the checks use strict
    // inequalities so that bottoms never touch the next top.
    QVERIFY(form->sLabel3->geometry().bottom() < form->sComboBox1->y());

    QVERIFY(!form->sComboBox1->isEditable());
    QCOMPARE(form->sGroupBox1->title(), QStringLiteral("注意！"));
    QCOMPARE(int(form->sGroupBox1->alignment()), int(Qt::AlignHCenter));
    QCOMPARE(form->sLabel2->text(),
             QStringLiteral("重新安装操作系统会导致服务器现有数据全部被清除！\n"
                            "在重装之前，请你确认所有数据都已经备份。\n\n"
                            "大约一小时后，可以向工作人员索取密码"));
    QVERIFY(form->sLabel2->alignment() & Qt::AlignHCenter);
    QCOMPARE(form->sLabel2->font().pixelSize(), 16);
    QCOMPARE(form->sLabel2->palette().color(QPalette::WindowText), QColor(Qt::red));
    QVERIFY(form->sLabel2->height() >= form->sLabel2->sizeHint().height());
    QCOMPARE(form->sCheckBox1->text(), QStringLiteral("我已了解并且接受"));
    QVERIFY(form->sCheckBox1->width() >= form->sCheckBox1->sizeHint().width());
    QCOMPARE(form->sButton1->text(), QStringLiteral("确认重装"));
    QVERIFY(form->sButton1->width() >= form->sButton1->sizeHint().width());

    // Keyboard order: the list, the button, then the check box in the group box.
    QList<QWidget*> order;
    // The walk follows the focus chain from the list until it returns to the list, keeping only
    // widgets that accept Tab. The cap of 10 stops the loop if the chain never returns.
    for (QWidget* w = form->sComboBox1->nextInFocusChain();
         w != form->sComboBox1 && order.size() < 10; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus) order << w;
    QCOMPARE(order, (QList<QWidget*>{form->sButton1, form->sCheckBox1}));
}

// Each row gives one server kind with its scripted list, the expected servertype, and the entries
// in the order received. The lists are not sorted, so sorting would fail the test.
void TestReinstall::opensFilled_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<Json>("list");
    QTest::addColumn<QString>("servertype");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("ds1") << kDs1 << Ds1List() << "ds1"
                         << QStringList{"Windows Server 2019 数据中心版", "CentOS 7.9 64位",
                                        "Rocky Linux 9 + cPanel & WHM"};
    QTest::newRow("vs1") << kVs1 << Vs1List() << "vs1"
                         << QStringList{"9:CentOS 7 x86_64", "20:50:Debian 12",
                                        "1003:Ubuntu 22.04"};
    QTest::newRow("vs2") << kVs2 << Vs2List() << "vs2"
                         << QStringList{"7:L", "535:Arch Linux x64 (滚动更新)", "10:Ubuntu"};
}

// On opening, the first entry is chosen, the box is unticked, the label names the server's IP and
// the dialog holds the server's id and type. Only the listos request is made.
void TestReinstall::opensFilled() {
    QFETCH(QString, id);
    QFETCH(Json, list);
    QFETCH(QString, servertype);
    QFETCH(QStringList, entries);

    m_provider.setEnvelopeFor(QStringLiteral("listos"), Envelope(list));
    const QString ip = ipOf(id);
    QVERIFY(!ip.isEmpty());
    reinstall(id, [&](TOSForm* form) {
        // ds1 entries show only the decoded names, while vs1 and vs2 entries show "key:name".
        QCOMPARE(Items(form->sComboBox1), entries);
        QCOMPARE(form->sComboBox1->currentIndex(), 0);
        QVERIFY(!form->sCheckBox1->isChecked());
        QCOMPARE(form->sLabel3->text(), "为服务器[" + ip + "]重装系统：");
        QVERIFY(form->sLabel3->width() >= form->sLabel3->sizeHint().width());
        QCOMPARE(form->serverid, id);
        QCOMPARE(form->servertype, servertype);
    });
    QCOMPARE(m_ui->log(), QStringList{kDialog});
    // Closing the dialog sends nothing.
    const auto requests = m_provider.requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].query.queryItemValue(QStringLiteral("act")), QStringLiteral("listos"));
    QCOMPARE(requests[0].query.queryItemValue(QStringLiteral("svrid")), id);
}

// data is the value expected in the reinstall request: the full name for ds1, the key for vs1 and
// vs2. showsPassword marks the vs1 rows, which end with a password input showing the reply's msg.
void TestReinstall::confirmSendsChoice_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<Json>("list");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("showsPassword");

    QTest::newRow("ds1 name with blanks and Chinese")
        << kDs1 << Ds1List() << 0 << "Windows Server 2019 数据中心版" << false;
    QTest::newRow("ds1 name with + and &")
        << kDs1 << Ds1List() << 2 << "Rocky Linux 9 + cPanel & WHM" << false;
    QTest::newRow("vs1 key") << kVs1 << Vs1List() << 2 << "1003" << true;
    // Entry 1 shows "20:50:Debian 12". Cutting at the first colon sends "20", not "20:50".
    QTest::newRow("vs1 key cut at first colon") << kVs1 << Vs1List() << 1 << "20" << true;
    QTest::newRow("vs2 key") << kVs2 << Vs2List() << 0 << "7" << false;
}

void TestReinstall::confirmSendsChoice() {
    QFETCH(QString, id);
    QFETCH(Json, list);
    QFETCH(int, choice);
    QFETCH(QString, data);
    QFETCH(bool, showsPassword);

    m_provider.setEnvelopeFor(QStringLiteral("listos"), Envelope(list));
    bool closed = false;
    reinstall(id, [&](TOSForm* form) {
        form->sComboBox1->setCurrentIndex(choice);
        form->sCheckBox1->setChecked(true);
        // Answers the warning question with yes, so the click goes on to send the request.
        m_ui->queueAnswers({true});
        click(form);
        // The dialog must close as accepted, not merely hide, after a confirmed reinstall.
        closed = !form->isVisible() && form->result() == QDialog::Accepted;
    });
    QVERIFY(closed);

    QStringList expected = {kDialog, kWarning, kSubmitted,
                            QStringLiteral("notice:操作--[重装系统]成功")};
    if (showsPassword) expected << QStringLiteral("input:提醒|请复制root密码|NewPw-1");
    QCOMPARE(m_ui->log(), expected);

    const auto requests = m_provider.requests();
    QCOMPARE(requests.size(), 2);
    const QUrlQuery& sent = requests[1].query;
    QCOMPARE(sent.queryItemValue(QStringLiteral("act")), QStringLiteral("reinstallos"));
    QCOMPARE(sent.queryItemValue(QStringLiteral("svrid")), id);
    // The value is compared fully decoded, so the '+', '&' and Chinese rows pass only if those
    // characters arrived as part of the value.
    QCOMPARE(sent.queryItemValue(QStringLiteral("data"), QUrl::FullyDecoded), data);
}

// Walks the checks one by one. Index -1 with the box clear gives kTickFirst; ticking the box gives
// kChooseFirst; choosing entry 1 reaches the warning, which is refused. Only the list request is
// made.
void TestReinstall::checksInOrder() {
    m_provider.setEnvelopeFor(QStringLiteral("listos"), Envelope(Vs2List()));
    reinstall(kVs2, [&](TOSForm* form) {
        // The check box is tested before the choice.
        form->sComboBox1->setCurrentIndex(-1);
        click(form);
        QVERIFY(form->isVisible());
        form->sCheckBox1->setChecked(true);
        click(form);
        QVERIFY(form->isVisible());
        form->sComboBox1->setCurrentIndex(1);
        m_ui->queueAnswers({false});
        click(form);
        QVERIFY(form->isVisible());
    });
    QCOMPARE(m_ui->log(), (QStringList{kDialog, kTickFirst, kChooseFirst, kWarning}));
    QCOMPARE(m_provider.requestCount(), 1);
}

// Refusing the warning leaves both the choice and the tick in place. A second confirm then sends
// entry 2 of the vs1 list, "1003:Ubuntu 22.04", as "1003", and the warning appears twice in the
// log.
void TestReinstall::refusedWarningKeepsChoices() {
    m_provider.setEnvelopeFor(QStringLiteral("listos"), Envelope(Vs1List()));
    reinstall(kVs1, [&](TOSForm* form) {
        form->sComboBox1->setCurrentIndex(2);
        form->sCheckBox1->setChecked(true);
        m_ui->queueAnswers({false});
        click(form);
        QVERIFY(form->isVisible());
        QCOMPARE(form->sComboBox1->currentIndex(), 2);
        QVERIFY(form->sCheckBox1->isChecked());
        // A second try within the same opening goes through with the same choice.
        m_ui->queueAnswers({true});
        click(form);
        QVERIFY(!form->isVisible());
    });
    const auto requests = m_provider.requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[1].query.queryItemValue(QStringLiteral("data")), QStringLiteral("1003"));
    QCOMPARE(m_ui->log(), (QStringList{kDialog, kWarning, kWarning, kSubmitted,
                                       QStringLiteral("notice:操作--[重装系统]成功"),
                                       QStringLiteral("input:提醒|请复制root密码|NewPw-1")}));
}

// Three openings in a row. The first leaves entry 2 chosen and the box ticked. The second must
// start at entry 0 with the box clear. The third, for a ds1 server, must refill the list, the
// label and the id and type. Each opening fetches the list once, giving three requests.
void TestReinstall::everyOpeningStartsAfresh() {
    m_provider.setEnvelopeFor(QStringLiteral("listos"), Envelope(Vs2List()));
    reinstall(kVs2, [&](TOSForm* form) {
        form->sComboBox1->setCurrentIndex(2);
        form->sCheckBox1->setChecked(true);
    });
    reinstall(kVs2, [&](TOSForm* form) {
        QCOMPARE(form->sComboBox1->currentIndex(), 0);
        QVERIFY(!form->sCheckBox1->isChecked());
        form->sComboBox1->setCurrentIndex(1);
        form->sCheckBox1->setChecked(true);
    });
    m_provider.setEnvelopeFor(QStringLiteral("listos"), Envelope(Ds1List()));
    reinstall(kDs1, [&](TOSForm* form) {
        QCOMPARE(form->sComboBox1->count(), 3);
        QCOMPARE(form->sComboBox1->currentText(), QStringLiteral("Windows Server 2019 数据中心版"));
        QVERIFY(!form->sCheckBox1->isChecked());
        QCOMPARE(form->serverid, kDs1);
        QCOMPARE(form->servertype, QStringLiteral("ds1"));
        QCOMPARE(form->sLabel3->text(), "为服务器[" + ipOf(kDs1) + "]重装系统：");
    });
    QCOMPARE(m_ui->log(), (QStringList{kDialog, kDialog, kDialog}));
    QCOMPARE(m_provider.requestCount(), 3);
}

// An empty list for each kind: an empty string for ds1 and an empty object for vs1 and vs2.
void TestReinstall::emptyList_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<Json>("list");
    QTest::newRow("ds1") << kDs1 << Json("");
    QTest::newRow("vs1") << kVs1 << Json::object();
    QTest::newRow("vs2") << kVs2 << Json::object();
}

// An empty list still opens the dialog, with no entry chosen. Confirming with the box ticked stops
// at kChooseFirst, so no warning appears and nothing is sent.
void TestReinstall::emptyList() {
    QFETCH(QString, id);
    QFETCH(Json, list);

    m_provider.setEnvelopeFor(QStringLiteral("listos"), Envelope(list));
    reinstall(id, [&](TOSForm* form) {
        QCOMPARE(form->sComboBox1->count(), 0);
        QCOMPARE(form->sComboBox1->currentIndex(), -1);
        form->sCheckBox1->setChecked(true);
        click(form);
        QVERIFY(form->isVisible());
    });
    QCOMPARE(m_ui->log(), (QStringList{kDialog, kChooseFirst}));
    QCOMPARE(m_provider.requestCount(), 1);
}

// An empty body stands for a refused connection. The other rows are replies the provider sends but
// the dialog must not accept.
void TestReinstall::listNotAvailable_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QByteArray>("body");  // empty: the provider refuses
    QTest::addColumn<QStringList>("expected");

    // A refused connection and a non-JSON body both log the connection notice before the two
    // failure entries.
    const QStringList unreachable =
        QStringList{QStringLiteral("notice:连接 API 出错")} + kListFailed;
    QTest::newRow("unreachable") << kVs1 << QByteArray() << unreachable;
    QTest::newRow("not json") << kVs2 << QByteArray("<html>") << unreachable;
    QTest::newRow("success 0") << kVs1 << QByteArray(R"({"success":0,"msg":{"1":{"name":"x"}}})")
                               << kListFailed;
    QTest::newRow("success string")
        << kVs2 << QByteArray(R"({"success":"1","msg":{"1":"x"}})") << kListFailed;
    QTest::newRow("msg error") << kDs1 << QByteArray(R"({"success":1,"msg":"error"})")
                               << kListFailed;
    QTest::newRow("msg missing") << kVs2 << QByteArray(R"({"success":1})") << kListFailed;
    // Each kind rejects a list of the wrong shape for it: an array for vs1, a string for vs2 and
    // an object for ds1.
    QTest::newRow("vs1 list an array")
        << kVs1 << QByteArray(R"({"success":1,"msg":[{"name":"x"}]})") << kListFailed;
    QTest::newRow("vs2 list a string")
        << kVs2 << QByteArray(R"({"success":1,"msg":"QQ=="})") << kListFailed;
    QTest::newRow("ds1 list an object")
        << kDs1 << QByteArray(R"({"success":1,"msg":{"1":"x"}})") << kListFailed;
}

// The dialog must never open. At least one request must be made, and every request must be listos,
// so no reinstall goes out.
void TestReinstall::listNotAvailable() {
    QFETCH(QString, id);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);

    if (body.isEmpty())
        m_provider.setFaultFor(QStringLiteral("listos"), fake::Fault::Refuse);
    else
        m_provider.setBodyFor(QStringLiteral("listos"), body);
    reinstall(id, [](TOSForm*) { QFAIL("the dialog opened"); });
    QCOMPARE(m_ui->log(), expected);
    QVERIFY(!m_provider.requests().isEmpty());
    for (const auto& request : m_provider.requests())
        QCOMPARE(request.query.queryItemValue(QStringLiteral("act")), QStringLiteral("listos"));
}

void TestReinstall::hugeListFailsAsAnyOther() {
    // 250 MB of one Base64 name: refused long before it is read whole, and told
    // as any list that could not be got.
    m_provider.setStreamedBodyFor(QStringLiteral("listos"), R"({"success":1,"msg":")", "QUFB",
                                  250LL * 1000 * 1000, R"("})");
    // The menu is triggered directly because no dialog is expected, and reinstall would wait for
    // one through its handler.
    select(QStringLiteral("10234"));
    m_window->Menu_reos->trigger();
    QVERIFY(WaitForNoWorkers());
    QCOMPARE(m_ui->log(), (QStringList{"notice:连接 API 出错", "notice:取操作系统列表出错",
                                       "box:取操作系统列表出错，无法重装系统"}));
    // The details carry the reason, the 8 MiB reply limit, while the log shows the same entries as
    // any other list that could not be got.
    QCOMPARE(m_ui->details(), QStringList{"服务商的应答过大（超过 8 MiB）"});
    QCOMPARE(m_provider.requestCount(), 1);
}

// The list holds 20,001 names, and the dialog keeps only the first kMaxOsEntries of them. Name 1,
// at three million characters, is left out, so kMaxOsEntries - 1 entries remain and the first
// shows as "OS 0".
void TestReinstall::longListOpensCut() {
    QStringList names;
    for (int i = 0; i < 20000; ++i)
        names << QString::fromLatin1(QByteArray("OS ").append(QByteArray::number(i)).toBase64());
    // And one name far too long to show or send.
    names.insert(1, QString::fromLatin1(QByteArray(3000000, 'A')));
    m_provider.setEnvelopeFor(QStringLiteral("listos"),
                              Json{{"success", 1}, {"msg", names.join(',').toStdString()}});
    int shown = 0;
    QString first;
    reinstall(QStringLiteral("10234"), [&](TOSForm* form) {
        shown = form->sComboBox1->count();
        first = form->sComboBox1->currentText();
        // The list can be opened and painted.
        testsupport::PaintWatch painted(form->sComboBox1->view()->viewport());
        form->sComboBox1->showPopup();
        QVERIFY(painted.waitForPaint());
        form->sComboBox1->hidePopup();
    });
    QCOMPARE(shown, kMaxOsEntries - 1);  // the too long one is left out
    QCOMPARE(first, QStringLiteral("OS 0"));
    // The notice comes before the dialog entry, so the user is told of the cut before the dialog
    // shows.
    QCOMPARE(
        m_ui->log(),
        (QStringList{"notice:操作系统列表过长，只列出前 5000 项；超过 300 个字符的名称已略去或截短",
                     "dialog:OSForm"}));
}

void TestReinstall::firstReinstallMakesTheDialog() {
    // A window starts without the dialog and makes it when a reinstall first
    // needs it, then keeps it for the next.
    delete m_form;
    m_form = nullptr;
    QVERIFY(!OSForm);
    m_provider.setEnvelopeFor(QStringLiteral("listos"), Envelope(Vs1List()));
    select(kVs1);
    TOSForm* made = nullptr;
    // The handler is set directly because reinstall would require the dialog to equal m_form,
    // which is null here.
    m_ui->setDialogHandler([&](QWidget* dialog) {
        made = qobject_cast<TOSForm*>(dialog);
        QVERIFY(made);
        QCOMPARE(Items(made->sComboBox1),
                 (QStringList{"9:CentOS 7 x86_64", "20:50:Debian 12", "1003:Ubuntu 22.04"}));
        made->reject();
    });
    m_window->Menu_reos->trigger();
    m_ui->setDialogHandler({});
    QVERIFY(WaitForNoWorkers());
    QCOMPARE(m_ui->log(), QStringList{kDialog});
    QVERIFY(made);
    // The window keeps the dialog it made, as its own child, and the next reinstall reuses it.
    QCOMPARE(OSForm, made);
    QCOMPARE(made->parentWidget(), m_window.get());
    // cleanup and the reinstall below check against m_form, so it must now point at the dialog the
    // window made.
    m_form = made;
    reinstall(kVs1, [](TOSForm*) {});  // the same dialog again
    QCOMPARE(OSForm, made);
}

QTEST_MAIN(TestReinstall)
#include "tst_reinstall.moc"
