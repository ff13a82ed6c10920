// The password in the system keyring, against a real Secret Service
// (gnome-keyring in a private D-Bus session, started by
// scripts/with-secret-service.sh): stored on save, read back at start, moved
// back to the file, and never lost when the keyring is locked, stuck or gone.

#include <csignal>
#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include "FakeProvider.h"
#include "ProgramRun.h"
#include "TcpRelay.h"
#include "UiRecorder.h"
#include "api/AccountSettings.h"
#include "api/Credentials.h"
#include "app/iMain.h"
#include "base/Base64Text.h"
#include "base/Keyring.h"
#include "base/SettingsFile.h"

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QDBusInterface SecretService() {
    return QDBusInterface(QStringLiteral("org.freedesktop.secrets"),
                          QStringLiteral("/org/freedesktop/secrets"),
                          QStringLiteral("org.freedesktop.Secret.Service"));
}

// The password as another client of the keyring reads it (libsecret's own
// tool); empty with ok false when there is none.
QString LookUpElsewhere(const QString& user, bool* ok) {
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
               {QStringLiteral("lookup"), QStringLiteral("server"), QStringLiteral("quorvane"),
                QStringLiteral("user"), user});
    tool.waitForFinished(10000);
    *ok = tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// How many items of the program the keyring holds for user, locked or not.
int ItemsFor(const QString& user) {
    QDBusInterface service = SecretService();
    const QMap<QString, QString> attributes = {
        {QStringLiteral("server"), QStringLiteral("quorvane")}, {QStringLiteral("user"), user}};
    const QDBusMessage reply =
        service.call(QStringLiteral("SearchItems"), QVariant::fromValue(attributes));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2) return -1;
    int n = 0;
    for (const QVariant& list : reply.arguments())
        n += qdbus_cast<QList<QDBusObjectPath>>(list).size();
    return n;
}

bool LockKeyring() {
    QDBusInterface service = SecretService();
    const QDBusReply<QDBusObjectPath> collection =
        service.call(QStringLiteral("ReadAlias"), QStringLiteral("default"));
    if (!collection.isValid()) return false;
    const QList<QDBusObjectPath> objects{collection.value()};
    return service.call(QStringLiteral("Lock"), QVariant::fromValue(objects)).type() ==
           QDBusMessage::ReplyMessage;
}

pid_t KeyringPid() {
    return pid_t(QDBusConnection::sessionBus()
                     .interface()
                     ->servicePid(QStringLiteral("org.freedesktop.secrets"))
                     .value());
}

QByteArray File(const QString& user, const QString& pwd, const QString& store = {}) {
    QByteArray text = "[config]\r\nusr=" + EncodeBase64Text(user).toLatin1() +
                      "\r\npwd=" + EncodeBase64Text(pwd).toLatin1() + "\r\n";
    if (!store.isEmpty()) text += "pwdstore=" + store.toLatin1() + "\r\n";
    return text;
}

// Starts the window as the program does; the boxes of its start go to *startBoxes.
std::unique_ptr<TMain> Start(QStringList* startBoxes) {
    testsupport::UiRecorder boxes(nullptr);
    auto window = std::make_unique<TMain>();
    *startBoxes = boxes.log();
    return window;
}

// The real quorvane-cli on the same settings file and the same keyring.
testsupport::ProgramRun RunCli(const QStringList& args, const QByteArray& input = {}) {
    return testsupport::RunProgram(QStringLiteral(QUORVANE_CLI_PATH), args, input);
}

void Save(TMain& window, const QString& user, const QString& password, bool keyring) {
    window.Edt_Usr->setText(user);
    window.Edt_Pwd->setText(password);
    window.Chk_PwdKeyring->setChecked(keyring);
    window.sButton2->click();
}

}  // namespace

class TestKeyring : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void storeReadAtStartAndTurnOff();
    void passwordInTheFileWins();
    void saveNeverDeletesAnEntryItDidNotWrite();
    void commandLineAndWindowShareTheAccount();
    void eachAccountHasItsOwnEntry();
    void pageKeepsEachAccountsOwnEntry();
    // These leave the keyring locked, stopped or gone.
    void lockedKeyringAsksAndLosesNothing();
    void stuckKeyringDoesNotHangStart();
    void goneKeyringIsExplained();
};

void TestKeyring::initTestCase() {
    if (qEnvironmentVariableIsEmpty("QUORVANE_TEST_KEYRING"))
        QSKIP("needs its own Secret Service: run through tests/scripts/with-secret-service.sh");
    QString why;
    QVERIFY2(KeyringReachable(&why), qPrintable(why));
    SetKeyringTimeoutMs(5000);
    qDBusRegisterMetaType<QMap<QString, QString>>();
}

void TestKeyring::storeReadAtStartAndTurnOff() {
    testsupport::TempSettings settings("alice", "old-file-pass");  // as an older version wrote it
    const QString password = "新 p@ss&word=1";
    QStringList startBoxes;
    {
        const auto started = Start(&startBoxes);
        TMain& window = *started;
        testsupport::UiRecorder recorder(&window);
        QCOMPARE(startBoxes, QStringList{});
        window.sPageControl1->setCurrentWidget(window.sTabSheet2);
        QTRY_VERIFY(!window.Chk_PwdKeyring->toolTip().isEmpty());  // the bus has answered
        QVERIFY(window.Chk_PwdKeyring->isEnabled());
        QVERIFY(!window.Chk_PwdKeyring->isChecked());  // off until the user asks
        QVERIFY(window.Lbl_SettingsPlace->toolTip().endsWith(settings.path()));

        Save(window, "alice", password, true);
        QCOMPARE(recorder.log(), QStringList{"notice:配置已经保存"});
        QCOMPARE(ReadAll(settings.path()), File("alice", "", "keyring"));
        bool found = false;
        QCOMPARE(LookUpElsewhere("alice", &found), password);
        QVERIFY(found);
        QCOMPARE(ApiPassword.get(), password);
    }
    {
        // The next start reads the password back; no prompt.
        const auto started = Start(&startBoxes);
        TMain& window = *started;
        testsupport::UiRecorder recorder(&window);
        QCOMPARE(startBoxes, QStringList{});
        QCOMPARE(window.Edt_Pwd->text(), password);
        QCOMPARE(ApiPassword.get(), password);
        QVERIFY(window.Chk_PwdKeyring->isChecked());

        // A new user name takes the password along and leaves no stray entry.
        Save(window, "bob", password, true);
        QCOMPARE(recorder.log(), QStringList{"notice:配置已经保存"});
        QCOMPARE(ItemsFor("alice"), 0);
        QCOMPARE(ItemsFor("bob"), 1);

        // Turning it off moves the password back into the file and out of the keyring.
        recorder.clear();
        Save(window, "bob", password, false);
        QCOMPARE(recorder.log(), QStringList{"notice:配置已经保存"});
        QCOMPARE(ReadAll(settings.path()), File("bob", password, "file"));
        QCOMPARE(ItemsFor("bob"), 0);
    }
    const auto started = Start(&startBoxes);
    QCOMPARE(startBoxes, QStringList{});
    QCOMPARE(started->Edt_Pwd->text(), password);
    QVERIFY(!started->Chk_PwdKeyring->isChecked());
}

void TestKeyring::passwordInTheFileWins() {
    // An older version saved a new password into the file and kept the line it
    // did not know: the file's password is the newer one.
    testsupport::TempSettings settings;
    QStringList startBoxes;
    Save(*Start(&startBoxes), "frank", "older-in-keyring", true);
    QFile f(settings.path());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(File("frank", "newer-in-file", "keyring"));
    f.close();
    const auto started = Start(&startBoxes);
    QCOMPARE(startBoxes, QStringList{});
    QCOMPARE(ApiPassword.get(), QString("newer-in-file"));
    QVERIFY(started->Chk_PwdKeyring->isChecked());

    // The next save puts the newer password into the keyring and out of the file.
    testsupport::UiRecorder recorder(started.get());
    started->sButton2->click();
    QCOMPARE(recorder.log(), QStringList{"notice:配置已经保存"});
    bool found = false;
    QCOMPARE(LookUpElsewhere("frank", &found), QString("newer-in-file"));
    QCOMPARE(ReadAll(settings.path()), File("frank", "", "keyring"));
}

void TestKeyring::lockedKeyringAsksAndLosesNothing() {
    testsupport::TempSettings settings;
    QStringList startBoxes;
    Save(*Start(&startBoxes), "carol", "in-the-keyring", true);
    const QByteArray saved = ReadAll(settings.path());
    QCOMPARE(saved, File("carol", "", "keyring"));
    QVERIFY(LockKeyring());

    // Start: the password cannot be read; the user is told why, then asked as usual.
    const auto started = Start(&startBoxes);
    TMain& window = *started;
    testsupport::UiRecorder recorder(&window);
    QCOMPARE(startBoxes.size(), 2);
    QVERIFY2(startBoxes[0].startsWith("box:") && startBoxes[0].contains("钥匙串") &&
                 startBoxes[0].contains("carol"),
             qPrintable(startBoxes[0]));
    QCOMPARE(startBoxes[1], QString("box:请设置账号信息"));
    QVERIFY(window.Chk_PwdKeyring->isChecked());

    // Save into the locked keyring, and decline the file: nothing is written.
    recorder.queueAnswers({false});
    Save(window, "carol", "new-pass", true);
    QCOMPARE(recorder.log().size(), 1);
    QVERIFY2(recorder.log()[0].startsWith("question:无法把密码保存到系统钥匙串："),
             qPrintable(recorder.log()[0]));
    QCOMPARE(ReadAll(settings.path()), saved);
    QCOMPARE(ItemsFor("carol"), 1);                    // the old password is still in the keyring
    QCOMPARE(ApiPassword.get(), QString("new-pass"));  // in use all the same, as typed

    // Agree to the file: the password is there and the box is cleared. The
    // old copy stays in the locked keyring, out of reach until it is unlocked.
    recorder.clear();
    recorder.queueAnswers({true});
    Save(window, "carol", "new-pass", true);
    QVERIFY(recorder.waitForEntry("notice:配置已经保存"));
    QCOMPARE(recorder.log().size(), 2);
    QVERIFY(recorder.log().first().startsWith("question:无法把密码保存到系统钥匙串："));
    QCOMPARE(ItemsFor("carol"), 1);
    QCOMPARE(ReadAll(settings.path()), File("carol", "new-pass", "file"));
    QVERIFY(!window.Chk_PwdKeyring->isChecked());
    QCOMPARE(LoadAccount(settings.path()).password, QString("new-pass"));
}

void TestKeyring::stuckKeyringDoesNotHangStart() {
    testsupport::TempSettings settings;
    QFile f(settings.path());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(File("dave", "", "keyring"));
    f.close();

    // A keyring that holds its name on the bus but never answers.
    const pid_t pid = KeyringPid();
    QVERIFY(pid > 0);
    QCOMPARE(::kill(pid, SIGSTOP), 0);
    SetKeyringTimeoutMs(800);
    QElapsedTimer clock;
    clock.start();
    {
        QStringList startBoxes;
        const auto started = Start(&startBoxes);
        const qint64 took = clock.elapsed();
        ::kill(pid, SIGCONT);
        QVERIFY2(took < 4000, qPrintable(QString::number(took)));
        QCOMPARE(startBoxes.size(), 2);
        QVERIFY2(startBoxes[0].contains("没有应答"), qPrintable(startBoxes[0]));
        QCOMPARE(startBoxes[1], QString("box:请设置账号信息"));
    }
    ::kill(pid, SIGCONT);
    SetKeyringTimeoutMs(5000);
    QCOMPARE(ReadAll(settings.path()), File("dave", "", "keyring"));
}

void TestKeyring::saveNeverDeletesAnEntryItDidNotWrite() {
    testsupport::TempSettings settings;
    QStringList startBoxes;
    const auto started = Start(&startBoxes);
    TMain& window = *started;
    testsupport::UiRecorder recorder(&window);
    Save(window, "anna", "pa", true);
    QVERIFY(recorder.waitForEntry("notice:配置已经保存"));
    recorder.clear();

    // The user starts typing; meanwhile another program saves its own account,
    // in the keyring too, as the command line does.
    window.Edt_Pwd->setText("pa-typed");
    AccountEdit other;
    other.user = "bert";
    other.password = "pb";
    other.wantKeyring = true;
    QVERIFY(SaveAccountSettings(settings.path(), other, LoadAccount(settings.path()),
                                [](const QString&) { return false; })
                .saved());
    QCOMPARE(ItemsFor("bert"), 1);
    QVERIFY(testsupport::UiRecorder::waitUntil([] { return ApiUser.get() == "bert"; }));
    QCOMPARE(ApiPassword.get(), QString("pb"));

    // Written over all the same: bert's password stays where the other program put it.
    recorder.queueAnswers({true});
    window.sButton2->click();
    QVERIFY(recorder.waitForEntry("notice:配置已经保存"));
    QVERIFY(recorder.log().first().startsWith("question:配置文件已被其他程序修改。"));
    QCOMPARE(ItemsFor("bert"), 1);
    bool found = false;
    QCOMPARE(LookUpElsewhere("bert", &found), QString("pb"));
    QCOMPARE(LookUpElsewhere("anna", &found), QString("pa-typed"));
    QCOMPARE(ReadAll(settings.path()), File("anna", "", "keyring"));

    // The other program saves again; the untouched page follows, and its save
    // keeps that account and its entry.
    QVERIFY(SaveAccountSettings(settings.path(), other, LoadAccount(settings.path()),
                                [](const QString&) { return false; })
                .saved());
    QVERIFY(testsupport::UiRecorder::waitUntil([&] { return window.Edt_Usr->text() == "bert"; }));
    QCOMPARE(window.Edt_Pwd->text(), QString("pb"));
    recorder.clear();
    window.sButton2->click();
    QCOMPARE(recorder.log(), QStringList{"notice:配置已经保存"});
    QCOMPARE(ReadAll(settings.path()), File("bert", "", "keyring"));
    QCOMPARE(ItemsFor("bert"), 1);
}

void TestKeyring::commandLineAndWindowShareTheAccount() {
    fake::FakeProvider provider;
    QVERIFY(provider.start());
    provider.loadDemoServers();
    provider.setAccount("bert", "pb");
    fake::TcpRelay proxy(fake::TcpRelay::Mode::ConnectProxy);
    QVERIFY(proxy.start());
    const QString address = QString("http://pu@127.0.0.1:%1").arg(proxy.port());
    const QString proxySecret = "代理 p@ss";

    testsupport::TempSettings settings;
    QStringList startBoxes;
    const auto started = Start(&startBoxes);
    TMain& window = *started;
    testsupport::UiRecorder recorder(&window);
    window.Edt_Proxy->setText(address);
    window.Edt_ProxyPwd->setText(proxySecret);
    Save(window, "anna", "pa", true);
    QVERIFY(recorder.waitForEntry("notice:配置已经保存"));
    // Both passwords in the keyring, the proxy's under its address; none in the file.
    const QByteArray file = ReadAll(settings.path());
    QVERIFY2(!file.contains("proxypwd") && !file.contains(proxySecret.toUtf8()), file.constData());
    QVERIFY(file.contains("\r\nproxy=" + address.toUtf8() + "\r\n"));
    bool found = false;
    QCOMPARE(LookUpElsewhere("proxy " + address, &found), proxySecret);

    // The command line sets another account; the open window follows, reading
    // the new password from the keyring.
    const QStringList config = {"--config", settings.path()};
    const testsupport::ProgramRun set = RunCli(config + QStringList{"account", "set"}, "bert\npb\n");
    QVERIFY2(set.code == 0, set.err.constData());
    QVERIFY(testsupport::UiRecorder::waitUntil([&] { return window.Edt_Usr->text() == "bert"; }));
    QCOMPARE(window.Edt_Pwd->text(), QString("pb"));
    QCOMPARE(ApiPassword.get(), QString("pb"));
    QCOMPARE(window.Edt_ProxyPwd->text(), proxySecret);
    QVERIFY(window.Chk_PwdKeyring->isChecked());
    QCOMPARE(ItemsFor("bert"), 1);
    QCOMPARE(LookUpElsewhere("proxy " + address, &found), proxySecret);

    // The command line goes through the stored proxy with its password from the keyring.
    const testsupport::ProgramRun list = RunCli(config + QStringList{"--api-base-url", provider.baseUrl(),
                                                    "--api-ca-file", provider.caFile(), "list"});
    QVERIFY2(list.code == 0, list.err.constData());
    QCOMPARE(proxy.connections(), 1);
    QCOMPARE(QString::fromUtf8(proxy.lastCredentials()), "pu:" + proxySecret);

    // Moved to the file: both passwords leave the keyring and the file keeps them encoded.
    recorder.clear();
    window.Chk_PwdKeyring->setChecked(false);
    window.sButton2->click();
    QCOMPARE(recorder.log(), QStringList{"notice:配置已经保存"});
    QCOMPARE(ItemsFor("bert"), 0);
    LookUpElsewhere("proxy " + address, &found);
    QVERIFY(!found);
    const StoredAccount back = LoadAccount(settings.path());
    QCOMPARE(back.proxyPassword, proxySecret);
    QVERIFY(!ReadAll(settings.path()).contains(proxySecret.toUtf8()));
}

// Further accounts keep their passwords under their own user names, beside the
// first account's entry, which stays as it always was.
void TestKeyring::eachAccountHasItsOwnEntry() {
    fake::FakeProvider provider;
    QVERIFY(provider.start());
    provider.setAccount("carl", "pc");
    provider.addAccount("dora", "pd", fake::Json::array());
    provider.addAccount("emil", "pe", fake::Json::array());
    testsupport::TempSettings settings;
    const QStringList config = {"--config", settings.path(), "--api-base-url", provider.baseUrl(),
                                "--api-ca-file", provider.caFile()};
    const auto cli = [&](const QStringList& args, const QByteArray& input = {}) {
        const testsupport::ProgramRun r = RunCli(config + args, input);
        if (r.code != 0) qWarning() << r.err;
        return r.code;
    };
    QCOMPARE(cli({"account", "set", "--keyring"}, "carl\npc\n"), 0);
    // A new account keeps its password where the first keeps its own, unless told.
    QCOMPARE(cli({"account", "add", "two"}, "dora\npd\n"), 0);
    QCOMPARE(cli({"account", "add", "three", "--no-keyring"}, "emil\npe\n"), 0);
    QCOMPARE(ItemsFor("carl"), 1);
    QCOMPARE(ItemsFor("dora"), 1);
    QCOMPARE(ItemsFor("emil"), 0);
    bool found = false;
    QCOMPARE(LookUpElsewhere("dora", &found), QString("pd"));
    const QByteArray file = ReadAll(settings.path());
    QVERIFY2(!file.contains(QByteArray("pd").toBase64()), file.constData());
    QVERIFY(file.startsWith(File("carl", "", "keyring")));

    // Each account reaches the provider with its own password, read from where it is kept.
    provider.clearRequests();
    QCOMPARE(cli({"list", "--all-accounts", "--json"}), 0);
    QStringList sent;
    for (const fake::Request& request : provider.requests())
        sent << request.query.queryItemValue("usr", QUrl::FullyDecoded) + ":" +
                    request.query.queryItemValue("pwd", QUrl::FullyDecoded);
    sent.sort();
    QCOMPARE(sent, QStringList({"carl:pc", "dora:pd", "emil:pe"}));

    // A new password for one account touches only its entry.
    QCOMPARE(cli({"--account", "two", "account", "set"}, "dora\npd2\n"), 0);
    QCOMPARE(LookUpElsewhere("dora", &found), QString("pd2"));
    QCOMPARE(LookUpElsewhere("carl", &found), QString("pc"));

    // Removed, an account takes its entry along and leaves the others'.
    QCOMPARE(cli({"account", "remove", "two", "--yes"}), 0);
    QCOMPARE(ItemsFor("dora"), 0);
    QCOMPARE(ItemsFor("carl"), 1);
    QCOMPARE(cli({"account", "remove", "carl", "--yes"}), 0);
    QCOMPARE(ItemsFor("carl"), 0);
    // The third is now the first, its password in the file as it was.
    const StoredAccount first = LoadAccount(settings.path());
    QCOMPARE(first.user, QString("emil"));
    QCOMPARE(first.password, QString("pe"));
    QVERIFY(!first.passwordInKeyring);
}

// The settings page saves the account it shows under that account's own
// entry, and removing it there takes only that entry along.
void TestKeyring::pageKeepsEachAccountsOwnEntry() {
    testsupport::TempSettings settings("carl", "pc");
    QStringList startBoxes;
    const auto started = Start(&startBoxes);
    TMain& window = *started;
    testsupport::UiRecorder recorder(&window);
    window.sPageControl1->setCurrentWidget(window.sTabSheet2);
    QTRY_VERIFY(!window.Chk_PwdKeyring->toolTip().isEmpty());  // the bus has answered
    Save(window, "carl", "pc", true);
    QCOMPARE(ItemsFor("carl"), 1);

    recorder.queueTexts({QString("two")});
    window.Btn_AddAccount->click();
    QCOMPARE(window.pageSection(), QString("account.2"));
    // Where the first keeps its password, unless the user says otherwise.
    QVERIFY(window.Chk_PwdKeyring->isChecked());
    recorder.clear();
    Save(window, "dora", "pd", true);
    QCOMPARE(recorder.log(), QStringList{"notice:配置已经保存"});
    bool found = false;
    QCOMPARE(LookUpElsewhere("dora", &found), QString("pd"));
    QVERIFY(found);
    QCOMPARE(LookUpElsewhere("carl", &found), QString("pc"));
    const QByteArray file = ReadAll(settings.path());
    QVERIFY2(!file.contains(QByteArray("pd").toBase64()), file.constData());
    QVERIFY(file.startsWith(File("carl", "", "keyring")));
    // Requests of the first account go on with its own password.
    QCOMPARE(ApiUser.get(), QString("carl"));
    QCOMPARE(ApiPassword.get(), QString("pc"));

    // Read back from its entry when the page shows it again.
    QTest::keyClick(window.Cmb_Account, Qt::Key_Up);
    QCOMPARE(window.Edt_Pwd->text(), QString("pc"));
    QTest::keyClick(window.Cmb_Account, Qt::Key_Down);
    QCOMPARE(window.Edt_Pwd->text(), QString("pd"));

    recorder.clear();
    recorder.queueAnswers({true});
    window.Btn_RemoveAccount->click();
    QCOMPARE(recorder.log().size(), 2);
    QCOMPARE(recorder.log().last(), QString("notice:账号“two”已删除"));
    QCOMPARE(ItemsFor("dora"), 0);
    QCOMPARE(ItemsFor("carl"), 1);
    QCOMPARE(LookUpElsewhere("carl", &found), QString("pc"));
    QCOMPARE(ReadAll(settings.path()), File("carl", "", "keyring"));
}

void TestKeyring::goneKeyringIsExplained() {
    const pid_t pid = KeyringPid();
    QVERIFY(pid > 0);
    QCOMPARE(::kill(pid, SIGTERM), 0);
    QVERIFY(testsupport::UiRecorder::waitUntil([] {
        return !QDBusConnection::sessionBus()
                    .interface()
                    ->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"))
                    .value();
    }));

    // Never chosen: the box cannot be ticked, and says why.
    QStringList startBoxes;
    {
        testsupport::TempSettings settings("erin", "file-pass");
        const auto started = Start(&startBoxes);
        QCOMPARE(startBoxes, QStringList{});
        started->sPageControl1->setCurrentWidget(started->sTabSheet2);
        QTRY_VERIFY(!started->Chk_PwdKeyring->toolTip().isEmpty());  // the bus has answered
        QVERIFY(!started->Chk_PwdKeyring->isEnabled());
        QVERIFY(started->Chk_PwdKeyring->toolTip().contains("钥匙串"));
    }
    // Chosen before: the start says so, and the box can still be cleared.
    testsupport::TempSettings settings;
    QFile f(settings.path());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(File("erin", "", "keyring"));
    f.close();
    const auto started = Start(&startBoxes);
    TMain& window = *started;
    testsupport::UiRecorder recorder(&window);
    QCOMPARE(startBoxes.size(), 2);
    QVERIFY(startBoxes[0].contains("erin"));
    window.sPageControl1->setCurrentWidget(window.sTabSheet2);
    QTRY_VERIFY(!window.Chk_PwdKeyring->toolTip().isEmpty());  // the bus has answered
    QVERIFY(window.Chk_PwdKeyring->isEnabled());
    QVERIFY(window.Chk_PwdKeyring->isChecked());
    Save(window, "erin", "typed-again", false);
    QVERIFY(recorder.waitForEntry("notice:配置已经保存"));
    QCOMPARE(LoadAccount(settings.path()).password, QString("typed-again"));
}

QTEST_MAIN(TestKeyring)
#include "tst_keyring.moc"
