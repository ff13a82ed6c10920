// The settings page with several accounts: the fields edit the account chosen,
// and accounts are added, renamed and removed there. What the page does not
// touch stays in the file byte for byte, a bad name writes nothing, and edits
// not saved are never dropped unasked.

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

#include "UiRecorder.h"
#include "api/Credentials.h"
#include "app/iMain.h"
#include "base/AccountsFile.h"
#include "base/Base64Text.h"
#include "base/SettingsFile.h"

namespace {

using testsupport::ReadBytes;

QByteArray B64(const QString& text) { return EncodeBase64Text(text).toLatin1(); }

// The first account as an older version wrote it, with a line of another tool.
const QByteArray kFirst =
    "; kept by hand\r\n[config]\r\nusr=" + B64("anna") + "\r\npwd=" + B64("pa") + "\r\nother=1\r\n";
const QByteArray kSecond = "[account.2]\r\nname=" + B64("work") + "\r\nusr=" + B64("bert") +
                           "\r\npwd=" + B64("pb") + "\r\n";

QStringList Names(const QString& path) {
    QStringList names;
    for (const AccountEntry& account : LoadAccounts(path)) names << account.name;
    return names;
}

QStringList Choices(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// The window on a settings file that holds `file`, its boxes answered and
// its changes to the accounts counted.
struct Page {
    explicit Page(const QByteArray& file)
        : written(testsupport::WriteBytes(settings.path(), file)) {}
    testsupport::TempSettings settings;
    bool written;
    TMain window;
    testsupport::UiRecorder recorder{&window};
    QSignalSpy edited{&window, &TMain::accountsEdited};
};

// Chooses the next (or previous) account as a user does, with the arrow keys.
void Choose(TMain& window, Qt::Key key) {
    window.sPageControl1->setCurrentWidget(window.sTabSheet2);
    QTest::keyClick(window.Cmb_Account, key);
}

}  // namespace

class TestAccountPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void choiceShowsWithSeveralAccounts_data();
    void choiceShowsWithSeveralAccounts();
    void addAccount_data();
    void addAccount();
    void renameAccount_data();
    void renameAccount();
    void removeAccount_data();
    void removeAccount();
    void savingAnotherAccountKeepsTheFirst();
    void oneAccountFileSavedAsBefore();
    void switchingWithUnsavedEditsAsks_data();
    void switchingWithUnsavedEditsAsks();
    void pageFollowsItsAccountInTheFile();
    void furtherAccountKeepsItsNameWhateverItsUser();
};

void TestAccountPage::choiceShowsWithSeveralAccounts_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("choices");  // empty: no choice shown
    QTest::newRow("no file") << QByteArray() << QStringList();
    QTest::newRow("one account") << kFirst << QStringList();
    QTest::newRow("two accounts") << kFirst + kSecond << QStringList{"anna", "work"};
    QTest::newRow("first renamed, three")
        << "[config]\nusr=" + B64("anna") + "\nname=" + B64("主") + "\n" + kSecond +
               "[account.7]\nname=" + B64("x") + "\n"
        << QStringList{"主", "work", "x"};
}

void TestAccountPage::choiceShowsWithSeveralAccounts() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, choices);
    testsupport::TempSettings settings;
    if (!file.isEmpty()) QVERIFY(testsupport::WriteBytes(settings.path(), file));
    testsupport::UiRecorder startBoxes(nullptr);  // no account yet: the start asks for one
    TMain window;
    testsupport::UiRecorder recorder(&window);
    window.show();
    window.sPageControl1->setCurrentWidget(window.sTabSheet2);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const bool several = !choices.isEmpty();
    QVERIFY(window.Btn_AddAccount->isVisible());
    QCOMPARE(window.Cmb_Account->isVisible(), several);
    QCOMPARE(window.Lbl_Account->isVisible(), several);
    QCOMPARE(window.Btn_RenameAccount->isVisible(), several);
    QCOMPARE(window.Btn_RemoveAccount->isVisible(), several);
    if (several) {
        QCOMPARE(Choices(window.Cmb_Account), choices);
        QCOMPARE(window.Cmb_Account->currentIndex(), 0);
    }
    // Under the account's box, before the next one, each caption whole and
    // nothing over another control of the page.
    QList<QWidget*> shown;
    for (QWidget* w :
         {static_cast<QWidget*>(window.Lbl_Account), static_cast<QWidget*>(window.Cmb_Account),
          static_cast<QWidget*>(window.Btn_AddAccount),
          static_cast<QWidget*>(window.Btn_RenameAccount),
          static_cast<QWidget*>(window.Btn_RemoveAccount)})
        if (w->isVisible()) shown << w;
    const auto onPage = [&](QWidget* w) {
        return QRect(w->mapTo(window.sTabSheet2, QPoint(0, 0)), w->size());
    };
    for (QWidget* w : shown) {
        const QRect place = onPage(w);
        QVERIFY2(window.sTabSheet2->rect().contains(place), qPrintable(w->objectName()));
        QVERIFY2(w->width() >= w->minimumSizeHint().width(),
                 qPrintable(QString("%1 %2 < %3")
                                .arg(w->objectName())
                                .arg(w->width())
                                .arg(w->minimumSizeHint().width())));
        // Inside the account's box, or outside every box.
        for (QGroupBox* box : window.sTabSheet2->findChildren<QGroupBox*>())
            QVERIFY2(box->isAncestorOf(w) ? box->contentsRect().contains(w->geometry())
                                          : !place.intersects(box->geometry()),
                     qPrintable(w->objectName() + " over " + box->objectName()));
        for (QWidget* other :
             shown + window.sGroupBox2->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QVERIFY2(other == w || !other->isVisible() || !place.intersects(onPage(other)),
                     qPrintable(w->objectName() + " over " + other->objectName()));
    }
    QCOMPARE(recorder.log().filter("box:"), QStringList());
}

void TestAccountPage::addAccount_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<std::optional<QString>>>("typed");
    QTest::addColumn<QString>("box");  // what the page says of the name; empty: added
    using Typed = QList<std::optional<QString>>;
    QTest::newRow("to one account") << kFirst << Typed{QString("家 home")} << "";
    QTest::newRow("to two accounts") << kFirst + kSecond << Typed{QString("third")} << "";
    QTest::newRow("cancelled") << kFirst << Typed{std::nullopt} << "-";
    QTest::newRow("empty") << kFirst << Typed{QString()} << "账号名称不能为空";
    QTest::newRow("control character")
        << kFirst << Typed{QString("a\tb")} << "账号名称不能含有控制字符";
    QTest::newRow("escape") << kFirst << Typed{QString("a\x1b[2Jb")} << "账号名称不能含有控制字符";
    QTest::newRow("the first's user name")
        << kFirst << Typed{QString("anna")} << "已经有名为“anna”的账号";
    QTest::newRow("a further one's name")
        << kFirst + kSecond << Typed{QString("work")} << "已经有名为“work”的账号";
}

void TestAccountPage::addAccount() {
    QFETCH(QByteArray, file);
    QFETCH(QList<std::optional<QString>>, typed);
    QFETCH(QString, box);
    Page page(file);
    auto& [settings, written, window, recorder, edited] = page;
    QVERIFY(written);
    const QStringList before = Names(settings.path());

    recorder.queueTexts(typed);
    window.Btn_AddAccount->click();
    QVERIFY(!recorder.log().isEmpty());
    QCOMPARE(recorder.log().first(), QString("input:Quorvane|新账号的名称：|"));
    if (!box.isEmpty()) {
        // Said plainly when it is the name; nothing written, nothing changed.
        QCOMPARE(recorder.log().mid(1), box == "-" ? QStringList() : QStringList{"box:" + box});
        QCOMPARE(ReadBytes(settings.path()), file);
        QCOMPARE(edited.count(), 0);
        QCOMPARE(window.pageSection(), FirstAccountSection);
        QCOMPARE(window.Edt_Usr->text(), QString("anna"));
        return;
    }
    const QString name = *typed.first();
    QCOMPARE(recorder.log().mid(1), QStringList{"notice:已添加账号“" + name + "”"});
    QCOMPARE(edited.count(), 1);
    QCOMPARE(Names(settings.path()), before + QStringList{name});
    // The accounts there were stay as they were, to the byte; the new one is
    // named and empty, and the page shows it, chosen.
    const QByteArray now = ReadBytes(settings.path());
    QVERIFY2(now.startsWith(file), now.constData());
    const QString section = QString("account.%1").arg(before.size() + 1);
    QCOMPARE(now.mid(file.size()),
             "[" + section.toLatin1() + "]\r\nusr=\r\npwd=\r\nname=" + B64(name) + "\r\n");
    QCOMPARE(window.pageSection(), section);
    QCOMPARE(window.Edt_Usr->text(), QString());
    QCOMPARE(window.Edt_Pwd->text(), QString());
    QVERIFY(window.Cmb_Account->isVisibleTo(window.sTabSheet2));
    QCOMPARE(window.Cmb_Account->currentText(), name);
    // Requests still go with the first account.
    QCOMPARE(ApiUser.get(), QString("anna"));
    // The list offers the new account at once.
    QCOMPARE(Choices(window.Cmb_ListAccount).mid(1), before + QStringList{name});

    // Filled in and saved, it is an account like the others.
    recorder.clear();
    window.Edt_Usr->setText("carl");
    window.Edt_Pwd->setText("pc");
    window.sButton2->click();
    QCOMPARE(recorder.log(), QStringList{"notice:配置已经保存"});
    const StoredAccount saved = LoadAccount(settings.path(), section);
    QCOMPARE(saved.name, name);
    QCOMPARE(saved.user, QString("carl"));
    QCOMPARE(saved.password, QString("pc"));
    QVERIFY(ReadBytes(settings.path()).startsWith(file));
    QCOMPARE(edited.count(), 2);
}

void TestAccountPage::renameAccount_data() {
    QTest::addColumn<bool>("second");  // the page shows the second account, else the first
    QTest::addColumn<std::optional<QString>>("typed");
    QTest::addColumn<QString>("box");         // what the page says of the name; empty: renamed
    QTest::addColumn<QByteArray>("renamed");  // the file afterwards
    const QByteArray named = "[config]\r\nusr=" + B64("anna") + "\r\npwd=" + B64("pa") +
                             "\r\nother=1\r\nname=" + B64("main") + "\r\n";
    QTest::newRow("second") << true << std::optional<QString>("家") << ""
                            << kFirst + "[account.2]\r\nname=" + B64("家") +
                                   "\r\nusr=" + B64("bert") + "\r\npwd=" + B64("pb") + "\r\n";
    QTest::newRow("first") << false << std::optional<QString>("main") << ""
                           << "; kept by hand\r\n" + named + kSecond;
    QTest::newRow("same name") << true << std::optional<QString>("work") << "-" << QByteArray();
    QTest::newRow("cancelled") << true << std::optional<QString>() << "-" << QByteArray();
    QTest::newRow("empty") << true << std::optional<QString>("") << "账号名称不能为空"
                           << QByteArray();
    QTest::newRow("control character")
        << false << std::optional<QString>("x\ny") << "账号名称不能含有控制字符" << QByteArray();
    QTest::newRow("taken") << true << std::optional<QString>("anna") << "已经有名为“anna”的账号"
                           << QByteArray();
}

void TestAccountPage::renameAccount() {
    QFETCH(bool, second);
    QFETCH(std::optional<QString>, typed);
    QFETCH(QString, box);
    QFETCH(QByteArray, renamed);
    Page page(kFirst + kSecond);
    auto& [settings, written, window, recorder, edited] = page;
    QVERIFY(written);
    if (second) Choose(window, Qt::Key_Down);
    const QString old = second ? "work" : "anna";
    QCOMPARE(window.Cmb_Account->currentText(), old);
    window.Edt_Pwd->setText("typed, not saved");

    recorder.queueTexts({typed});
    window.Btn_RenameAccount->click();
    QVERIFY(!recorder.log().isEmpty());
    QCOMPARE(recorder.log().first(), "input:Quorvane|账号“" + old + "”的新名称：|" + old);
    if (!box.isEmpty()) {
        QCOMPARE(recorder.log().mid(1), box == "-" ? QStringList() : QStringList{"box:" + box});
        QCOMPARE(ReadBytes(settings.path()), kFirst + kSecond);
        QCOMPARE(edited.count(), 0);
        QCOMPARE(window.Cmb_Account->currentText(), old);
        return;
    }
    QCOMPARE(recorder.log().mid(1),
             QStringList{"notice:账号“" + old + "”已改名为“" + *typed + "”"});
    QCOMPARE(ReadBytes(settings.path()), renamed);
    QCOMPARE(edited.count(), 1);
    QCOMPARE(window.Cmb_Account->currentText(), *typed);
    // What was typed stays, and saving it is no overwrite of another program's save.
    QCOMPARE(window.Edt_Pwd->text(), QString("typed, not saved"));
    recorder.clear();
    window.sButton2->click();
    QCOMPARE(recorder.log(), QStringList{"notice:配置已经保存"});
    const StoredAccount saved =
        LoadAccount(settings.path(), second ? "account.2" : FirstAccountSection);
    QCOMPARE(saved.name, *typed);
    QCOMPARE(saved.password, QString("typed, not saved"));
}

void TestAccountPage::removeAccount_data() {
    QTest::addColumn<bool>("second");  // the page shows the second account, else the first
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QByteArray>("left");  // the file afterwards
    QTest::newRow("second, no") << true << false << kFirst + kSecond;
    QTest::newRow("second, yes") << true << true << kFirst;
    QTest::newRow("first, no") << false << false << kFirst + kSecond;
    // The second takes the first's place, with the keys it has.
    QTest::newRow("first, yes") << false << true
                                << "; kept by hand\r\n[config]\r\nusr=" + B64("bert") +
                                       "\r\npwd=" + B64("pb") +
                                       "\r\nother=1\r\nname=" + B64("work") + "\r\n";
}

void TestAccountPage::removeAccount() {
    QFETCH(bool, second);
    QFETCH(bool, yes);
    QFETCH(QByteArray, left);
    Page page(kFirst + kSecond);
    auto& [settings, written, window, recorder, edited] = page;
    QVERIFY(written);
    if (second) Choose(window, Qt::Key_Down);
    const QString name = second ? "work" : "anna";

    recorder.queueAnswers({yes});
    window.Btn_RemoveAccount->click();
    QVERIFY(!recorder.log().isEmpty());
    QCOMPARE(recorder.log().first(),
             "question:删除账号“" + name +
                 "”吗？\n\n它的设置会从配置文件中删除，保存在系统钥匙串中的密码也一起删除。");
    QCOMPARE(ReadBytes(settings.path()), left);
    if (!yes) {
        QCOMPARE(recorder.log().size(), 1);
        QCOMPARE(edited.count(), 0);
        QCOMPARE(window.Cmb_Account->currentText(), name);
        return;
    }
    QCOMPARE(recorder.log().mid(1), QStringList{"notice:账号“" + name + "”已删除"});
    QCOMPARE(edited.count(), 1);
    // One account left: the page shows it, as a one-account page.
    QCOMPARE(window.pageSection(), FirstAccountSection);
    const QString user = second ? "anna" : "bert";
    QCOMPARE(window.Edt_Usr->text(), user);
    QCOMPARE(ApiUser.get(), user);
    QVERIFY(!window.Cmb_Account->isVisibleTo(window.sTabSheet2));
    QVERIFY(!window.Btn_RemoveAccount->isVisibleTo(window.sTabSheet2));
    QVERIFY(window.Btn_AddAccount->isVisibleTo(window.sTabSheet2));
    // The list is a one-account list again.
    QVERIFY(!window.Cmb_ListAccount->isVisibleTo(window.sTabSheet1));
}

void TestAccountPage::savingAnotherAccountKeepsTheFirst() {
    Page page(kFirst + kSecond);
    auto& [settings, written, window, recorder, edited] = page;
    QVERIFY(written);
    Choose(window, Qt::Key_Down);
    QCOMPARE(window.pageSection(), QString("account.2"));
    QCOMPARE(window.Edt_Usr->text(), QString("bert"));
    QCOMPARE(window.Edt_Pwd->text(), QString("pb"));
    window.Edt_Usr->setText("bert2");
    window.Edt_Pwd->setText("pb2");
    window.Edt_Proxy->setText("http://127.0.0.1:3128");
    window.sButton2->click();
    QCOMPARE(recorder.log(), QStringList{"notice:配置已经保存"});
    QCOMPARE(edited.count(), 1);
    QCOMPARE(ReadBytes(settings.path()), kFirst + "[account.2]\r\nname=" + B64("work") +
                                             "\r\nusr=" + B64("bert2") + "\r\npwd=" + B64("pb2") +
                                             "\r\nproxy=http://127.0.0.1:3128\r\n");
    // Requests of the first account go on with it.
    QCOMPARE(ApiUser.get(), QString("anna"));
    QCOMPARE(ApiPassword.get(), QString("pa"));
    QCOMPARE(ApiProxy.get(), QString());
    // Back to the first: its own values, nothing to drop.
    recorder.clear();
    Choose(window, Qt::Key_Up);
    QCOMPARE(recorder.log(), QStringList());
    QCOMPARE(window.Edt_Usr->text(), QString("anna"));
    QCOMPARE(window.Edt_Proxy->text(), QString());
}

void TestAccountPage::oneAccountFileSavedAsBefore() {
    // Saved unchanged from a page of one account, the file is what it was.
    for (const QByteArray& file :
         {kFirst, QByteArray("[config]\nusr=" + B64("anna") + "\npwd=" + B64("pa") + "\n"),
          QByteArray("[config]\r\nusr=" + B64("anna") + "\r\npwd=" + B64("pa") +
                     "\r\nname=" + B64("主") + "\r\n")}) {
        testsupport::TempSettings settings;
        QVERIFY(testsupport::WriteBytes(settings.path(), file));
        TMain window;
        testsupport::UiRecorder recorder(&window);
        window.sButton2->click();
        QCOMPARE(recorder.log(), QStringList{"notice:配置已经保存"});
        QCOMPARE(ReadBytes(settings.path()), file);
    }
}

void TestAccountPage::switchingWithUnsavedEditsAsks_data() {
    QTest::addColumn<QString>("how");  // "choose" another account, or "add" one
    QTest::addColumn<bool>("drop");
    QTest::newRow("choose, keep") << "choose" << false;
    QTest::newRow("choose, drop") << "choose" << true;
    QTest::newRow("add, keep") << "add" << false;
    QTest::newRow("add, drop") << "add" << true;
}

void TestAccountPage::switchingWithUnsavedEditsAsks() {
    QFETCH(QString, how);
    QFETCH(bool, drop);
    Page page(kFirst + kSecond);
    auto& [settings, written, window, recorder, edited] = page;
    QVERIFY(written);
    window.Edt_Pwd->setText("typed");
    recorder.queueAnswers({drop});
    recorder.queueTexts({QString("third")});
    if (how == "choose")
        Choose(window, Qt::Key_Down);
    else
        window.Btn_AddAccount->click();
    QVERIFY(!recorder.log().isEmpty());
    QCOMPARE(recorder.log().first(), QString("question:本页有尚未保存的修改。放弃这些修改吗？\n\n"
                                             "选择“否”则留在本页，可以先点“保存”。"));
    if (!drop) {
        QCOMPARE(recorder.log().size(), 1);
        QCOMPARE(window.pageSection(), FirstAccountSection);
        QCOMPARE(window.Cmb_Account->currentText(), QString("anna"));
        QCOMPARE(window.Edt_Pwd->text(), QString("typed"));
        QCOMPARE(ReadBytes(settings.path()), kFirst + kSecond);
        return;
    }
    QCOMPARE(window.pageSection(), how == "choose" ? QString("account.2") : QString("account.3"));
    QCOMPARE(window.Edt_Pwd->text(), how == "choose" ? QString("pb") : QString());
    QCOMPARE(LoadAccount(settings.path()).password, QString("pa"));
    // Without edits, choosing asks nothing.
    recorder.clear();
    Choose(window, Qt::Key_Up);
    QCOMPARE(recorder.log(), QStringList());
    QCOMPARE(window.Cmb_Account->currentIndex(), how == "choose" ? 0 : 1);
}

void TestAccountPage::pageFollowsItsAccountInTheFile() {
    Page page(kFirst + kSecond);
    auto& [settings, written, window, recorder, edited] = page;
    QVERIFY(written);
    Choose(window, Qt::Key_Down);
    const auto until = [](const std::function<bool()>& done) {
        return testsupport::UiRecorder::waitUntil(done);
    };

    // Saved by another program: the page shows the account it shows, afresh.
    QVERIFY(SaveAccount(settings.path(), "bert", "pb-new", false, {}, {}, nullptr, "account.2"));
    QVERIFY(until([&w = page.window] { return w.Edt_Pwd->text() == "pb-new"; }));
    // The first account, while another is shown, is still the one requests take.
    QVERIFY(SaveAccount(settings.path(), "anna", "pa-new"));
    QVERIFY(until([] { return ApiPassword.get() == "pa-new"; }));
    QCOMPARE(window.Edt_Usr->text(), QString("bert"));
    // An account added elsewhere is offered at once.
    QVERIFY(SaveAccount(settings.path(), "dora", "pd", false, {}, {}, nullptr, "account.3",
                        QString("dritte")));
    QVERIFY(until([&w = page.window] { return w.Cmb_Account->count() == 3; }));
    QCOMPARE(window.Cmb_Account->currentText(), QString("work"));
    QVERIFY(edited.count() >= 3);

    // Typed over a save made meanwhile: 保存 asks first.
    window.Edt_Pwd->setText("pb-typed");
    QVERIFY(SaveAccount(settings.path(), "bert", "pb-other", false, {}, {}, nullptr, "account.2"));
    QVERIFY(until([] { return LoadAccount(SettingsPath(), "account.2").password == "pb-other"; }));
    recorder.queueAnswers({false});
    window.sButton2->click();
    QCOMPARE(recorder.log().size(), 1);
    QVERIFY2(recorder.log().first().startsWith("question:配置文件已被其他程序修改。"),
             qPrintable(recorder.log().first()));
    QCOMPARE(window.Edt_Pwd->text(), QString("pb-other"));
    QCOMPARE(LoadAccount(settings.path(), "account.2").password, QString("pb-other"));
    QCOMPARE(ApiPassword.get(), QString("pa-new"));

    // Removed elsewhere: the page goes back to the first account.
    QVERIFY(RemoveAccountSettings(settings.path(), "work").outcome == AccountRemoveResult::Removed);
    QVERIFY(until([&w = page.window] { return w.pageSection() == FirstAccountSection; }));
    QCOMPARE(window.Edt_Pwd->text(), QString("pa-new"));
    QCOMPARE(Choices(window.Cmb_Account), (QStringList{"anna", "dritte"}));
}

void TestAccountPage::furtherAccountKeepsItsNameWhateverItsUser() {
    // Only the first account is named by its user name without a line of its
    // own; a further account has no other place for its name.
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    QVERIFY(SaveAccount(path, "anna", "pa", false, {}, {}, nullptr, FirstAccountSection,
                        QString("anna")));
    QVERIFY(SaveAccount(path, "bert", "pb", false, {}, {}, nullptr, "account.2", QString("bert")));
    QCOMPARE(Names(path), (QStringList{"anna", "bert"}));
    QCOMPARE(ReadBytes(path), "[config]\r\nusr=" + B64("anna") + "\r\npwd=" + B64("pa") +
                                  "\r\n[account.2]\r\nusr=" + B64("bert") + "\r\npwd=" + B64("pb") +
                                  "\r\nname=" + B64("bert") + "\r\n");
}

QTEST_MAIN(TestAccountPage)
#include "tst_accountpage.moc"
