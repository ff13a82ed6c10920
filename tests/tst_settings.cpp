// The settings file holds the account; a value that does not come back exactly
// locks the user out, and a lost line loses what another tool wrote there.

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "UiRecorder.h"
#include "api/Credentials.h"
#include "app/iMain.h"
#include "app/SettingsFollower.h"
#include "base/Base64Text.h"
#include "base/ProxyPassword.h"
#include "base/SettingsFile.h"

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray File(const QString& user, const QString& pwd) {
    return "[config]\r\nusr=" + EncodeBase64Text(user).toLatin1() +
           "\r\npwd=" + EncodeBase64Text(pwd).toLatin1() + "\r\n";
}

// The permission bits as the system holds them.
int Mode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

}  // namespace

class TestSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void lenientDecoding_data();
    void lenientDecoding();
    void otherLinesKept();
    void byteOrderMarkReadAndKept_data();
    void byteOrderMarkReadAndKept();
    void newFileHasSectionAndKeysInOrder();
    void fileIsOwnerOnly();
    void unwritablePlaceKeepsFileAndReportsIt();
    void saveButtonPostsNoticeAndUsesNewValues();
    void longValuesSurviveTheEdits();
    void pageShowsPlaceAndKeyringState();
    void longPlaceIsCutInTheMiddleOnceShown();
    void locationRule_data();
    void locationRule();
    void perUserFolderAndFileAreOwnerOnly();
    void passwordPlaceIsRecordedOnlyWhenChosen();
    void proxyIsSavedWithTheAccount();
    void proxyPasswordSplitsOff_data();
    void proxyPasswordSplitsOff();
    void proxyPasswordIsMaskedAndNeverInClear();
    void loadSeesEachSaveWhole();
    void windowFollowsTheFile();
    void unsavedEditsAskBeforeOverwriting_data();
    void unsavedEditsAskBeforeOverwriting();
};

void TestSettings::roundTrip_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("plain") << "alice"
                           << "s3cret";
    QTest::newRow("chinese") << "用户甲"
                             << "密码，含标点";
    QTest::newRow("200 bytes") << QString(200, u'u') << QString(67, u'密') + "x";
    QTest::newRow("blanks and equals") << " a b "
                                       << "=a=b==";
    QTest::newRow("url characters") << "a&b#c"
                                    << "p+q%20r&s=t";
    QTest::newRow("empty") << ""
                           << "";
    // Found by fuzzing: a leading U+FEFF is part of the text, not a byte order mark.
    QTest::newRow("leading U+FEFF") << QString(QChar(0xFEFF)) + "u" << QString(QChar(0xFEFF));
}

void TestSettings::roundTrip() {
    QFETCH(QString, user);
    QFETCH(QString, password);
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    QVERIFY(SaveAccount(path, user, password));
    const StoredAccount back = LoadAccount(path);
    QCOMPARE(back.user, user);
    QCOMPARE(back.password, password);
    // Each value stays on one line whatever its length.
    const QList<QByteArray> lines = ReadAll(path).split('\n');
    QCOMPARE(lines.size(), 4);  // header, usr, pwd, and the empty rest after the last break
    QVERIFY(lines[1].startsWith("usr="));
    QVERIFY(lines[2].startsWith("pwd="));
}

void TestSettings::lenientDecoding_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("blank inside") << "5L2g 5aW9"
                                  << "你好";
    QTest::newRow("equals inside") << "YWJj=ZGVm"
                                   << "abcdef";
    QTest::newRow("no padding") << "YWI"
                                << "ab";
    QTest::newRow("stray characters") << "Y*W-J!j"
                                      << "abc";
    QTest::newRow("empty") << ""
                           << "";
}

void TestSettings::lenientDecoding() {
    QFETCH(QString, stored);
    QFETCH(QString, decoded);
    QCOMPARE(DecodeBase64Text(stored), decoded);
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    WriteAll(path, "[config]\r\nusr=" + stored.toUtf8() + "\r\n");
    QCOMPARE(LoadAccount(path).user, decoded);
    QCOMPARE(LoadAccount(path).password, QString());  // missing key reads as empty
}

void TestSettings::otherLinesKept() {
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    WriteAll(path,
             "; written by hand\r\n[other]\r\nusr=keep\r\n[Config]\r\nfoo=bar\r\nUSR=b2xk\r\n\r\n"
             "[tail]\r\ny=2");
    QVERIFY(SaveAccount(path, "new", "pw"));
    QCOMPARE(ReadAll(path),
             QByteArray("; written by hand\r\n[other]\r\nusr=keep\r\n[Config]\r\nfoo=bar\r\nusr=" +
                        EncodeBase64Text("new").toLatin1() + "\r\npwd=" +
                        EncodeBase64Text("pw").toLatin1() + "\r\n\r\n[tail]\r\ny=2\r\n"));
    QCOMPARE(LoadAccount(path).user, QString("new"));
}

void TestSettings::byteOrderMarkReadAndKept_data() {
    // Written by a Windows editor: a byte order mark before the first line.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved");
    const QByteArray bom = "\xEF\xBB\xBF";
    const QByteArray usr = "usr=" + EncodeBase64Text("new").toLatin1();
    const QByteArray pwd = "pwd=" + EncodeBase64Text("pw").toLatin1();
    QTest::newRow("section first") << bom + "[config]\r\nusr=dXNlcg==\r\npwd=cGFzcw==\r\n"
                                   << bom + "[config]\r\n" + usr + "\r\n" + pwd + "\r\n";
    QTest::newRow("comment first") << bom + "; mine\n[config]\nusr=dXNlcg==\npwd=cGFzcw==\n"
                                   << bom + "; mine\n[config]\n" + usr + "\n" + pwd + "\n";
}

void TestSettings::byteOrderMarkReadAndKept() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    WriteAll(path, file);
    const StoredAccount account = LoadAccount(path);
    QCOMPARE(account.user, QString("user"));
    QCOMPARE(account.password, QString("pass"));
    QVERIFY(SaveAccount(path, "new", "pw"));
    QCOMPARE(ReadAll(path), saved);
    QCOMPARE(LoadAccount(path).user, QString("new"));
}

void TestSettings::newFileHasSectionAndKeysInOrder() {
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    QVERIFY(!QFile::exists(path));
    QCOMPARE(LoadAccount(path).user, QString());
    QVERIFY(SaveAccount(path, "", ""));
    QCOMPARE(ReadAll(path), QByteArray("[config]\r\nusr=\r\npwd=\r\n"));
}

void TestSettings::fileIsOwnerOnly() {
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    WriteAll(path, "[config]\r\n");
    QFile::setPermissions(
        path, QFile::permissions(path) | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    QVERIFY(SaveAccount(path, "u", "p"));
    const auto perms = QFile::permissions(path);
    QVERIFY(perms & QFileDevice::ReadOwner);
    QVERIFY(!(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                       QFileDevice::WriteOther)));
}

void TestSettings::unwritablePlaceKeepsFileAndReportsIt() {
    // A folder that cannot hold the file even for root: its "parent" is a file.
    QTemporaryDir dir;
    const QString notAFolder = dir.filePath("plain-file");
    WriteAll(notAFolder, "x");
    const QString path = notAFolder + "/config.ini";
    QVERIFY(!SaveAccount(path, "u", "p"));
    QCOMPARE(ReadAll(notAFolder), QByteArray("x"));

    testsupport::TempSettings settings("old-user", "old-pass");
    TMain window;
    testsupport::UiRecorder recorder(&window);
    SetSettingsPathOverride(path);
    window.Edt_Usr->setText("new-user");
    window.Edt_Pwd->setText("new-pass");
    window.sButton2->click();
    QVERIFY(recorder.waitForCount(1));
    QCOMPARE(recorder.log(),
             QStringList{"error:Unable to write to " + QDir::toNativeSeparators(path) + "."});
    // The values are in use all the same; the failed save posts no notice.
    QCOMPARE(ApiUser.get(), QString("new-user"));
    QCOMPARE(ApiPassword.get(), QString("new-pass"));
    QCOMPARE(window.statusText(), QString());
    QCOMPARE(LoadAccount(settings.path()).user, QString("old-user"));
}

void TestSettings::saveButtonPostsNoticeAndUsesNewValues() {
    testsupport::TempSettings settings("old-user", "old-pass");
    TMain window;
    testsupport::UiRecorder recorder(&window);
    QCOMPARE(window.Edt_Usr->text(), QString("old-user"));
    QCOMPARE(window.Edt_Pwd->text(), QString("old-pass"));
    window.Edt_Usr->setText(" 新 用户 ");
    window.Edt_Pwd->setText("");
    window.sButton2->click();
    QCOMPARE(recorder.log(), QStringList{"notice:配置已经保存"});
    QCOMPARE(recorder.balloonCount(), 1);
    QCOMPARE(recorder.lastBalloon().title, QString("提示"));
    QCOMPARE(ApiUser.get(), QString(" 新 用户 "));
    QCOMPARE(ApiPassword.get(), QString());
    const StoredAccount back = LoadAccount(settings.path());
    QCOMPARE(back.user, QString(" 新 用户 "));
    QCOMPARE(back.password, QString());
}

void TestSettings::longValuesSurviveTheEdits() {
    // Past the edits' default limit of 32,767 characters: loaded whole, saved whole.
    const QString user = QString(40000, u'u') + "末";
    const QString password = QString(70000, u'p') + "尾";
    testsupport::TempSettings settings(user, password);
    TMain window;
    testsupport::UiRecorder recorder(&window);
    QCOMPARE(window.Edt_Usr->text(), user);
    QCOMPARE(window.Edt_Pwd->text(), password);
    QCOMPARE(ApiPassword.get(), password);
    window.sButton2->click();
    QCOMPARE(recorder.log(), QStringList{"notice:配置已经保存"});
    const StoredAccount back = LoadAccount(settings.path());
    QCOMPARE(back.user, user);
    QCOMPARE(back.password, password);
}

void TestSettings::pageShowsPlaceAndKeyringState() {
    testsupport::TempSettings settings("u", "p");
    TMain window;
    window.resize(990, 638);
    // Where the settings are kept, in full in the tooltip.
    QCOMPARE(window.Lbl_SettingsPlace->toolTip(),
             "配置保存在：" + QDir::toNativeSeparators(settings.path()));
    // Tests run without a session bus: no keyring, and the box says why once
    // the page is shown and the bus has been asked.
    window.sPageControl1->setCurrentWidget(window.sTabSheet2);
    if (qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").contains("/nonexistent/")) {
        QTRY_VERIFY(!window.Chk_PwdKeyring->toolTip().isEmpty());
        QVERIFY(!window.Chk_PwdKeyring->isEnabled());
        QVERIFY(!window.Chk_PwdKeyring->isChecked());
        QVERIFY2(window.Chk_PwdKeyring->toolTip().contains("D-Bus"),
                 qPrintable(window.Chk_PwdKeyring->toolTip()));
    }
    // The box and the place sit in the account group without overlapping its controls.
    const QRect box = window.Chk_PwdKeyring->geometry(), save = window.sButton2->geometry(),
                place = window.Lbl_SettingsPlace->geometry();
    QVERIFY(!box.intersects(save) && !place.intersects(save) && !place.intersects(box));
    QVERIFY(window.sGroupBox2->contentsRect().contains(place));
}

void TestSettings::longPlaceIsCutInTheMiddleOnceShown() {
    QTemporaryDir root;
    const QString folder = root.filePath(QString(60, 'd') + "/" + QString(60, 'e'));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/config.ini";
    QVERIFY(SaveAccount(path, "u", "p"));
    SetSettingsPathOverride(path);
    TMain window;
    const QString whole = "配置保存在：" + QDir::toNativeSeparators(path);
    QCOMPARE(window.Lbl_SettingsPlace->toolTip(), whole);
    window.show();
    window.sPageControl1->setCurrentWidget(window.sTabSheet2);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Both ends stay: what it is, and the file's name.
    const QString shown = window.Lbl_SettingsPlace->text();
    QVERIFY2(shown.startsWith("配置保存在：") && shown.contains(QChar(0x2026)) &&
                 shown.endsWith("config.ini"),
             qPrintable(shown));
    QVERIFY(window.Lbl_SettingsPlace->fontMetrics().horizontalAdvance(shown) <=
            window.Lbl_SettingsPlace->width());
    SetSettingsPathOverride({});
}

void TestSettings::locationRule_data() {
    QTest::addColumn<QString>("folder");    // how the program's folder is set up
    QTest::addColumn<QString>("expected");  // "beside" or "user"
    QTest::newRow("writable folder") << "writable"
                                     << "beside";
    QTest::newRow("read-only folder") << "read-only"
                                      << "user";
    QTest::newRow("folder no one can write") << "proc"
                                             << "user";
    QTest::newRow("file already beside, folder read-only") << "read-only with file"
                                                           << "beside";
    QTest::newRow("installed copy, folder writable") << "installed"
                                                     << "user";
    QTest::newRow("system program folder") << "/usr/bin"
                                           << "user";
}

void TestSettings::locationRule() {
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QTemporaryDir root;
    QString exeDir = root.filePath("bin");
    QVERIFY(QDir().mkpath(exeDir));
    const QString userDir = root.filePath("home/.config/quorvane");
    QString installedBinDir = "/nonexistent/bin";
    if (folder == "read-only with file") WriteAll(exeDir + "/config.ini", "[config]\n");
    if (folder.startsWith("read-only")) {
        if (geteuid() == 0) QSKIP("root writes into any folder; the /proc row covers root");
        QFile::setPermissions(exeDir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    if (folder == "proc") exeDir = "/proc";
    if (folder.startsWith('/')) exeDir = folder;  // writable for root, and never portable
    if (folder == "installed") installedBinDir = exeDir + "/";

    const QString path = ResolveSettingsPath(exeDir, installedBinDir, userDir);
    QCOMPARE(path, expected == "beside" ? QDir(exeDir).filePath("config.ini")
                                        : QDir(userDir).filePath("config.ini"));
    if (!folder.startsWith('/') && folder != "proc")  // the probe left nothing behind
        QCOMPARE(QDir(exeDir).entryList(QDir::Files | QDir::Hidden).size(),
                 folder == "read-only with file" ? 1 : 0);
    // Give the temporary folder back its rights so it can be removed; never touch
    // a real folder such as /usr/bin.
    if (exeDir.startsWith(root.path()))
        QFile::setPermissions(
            exeDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // The command line names the file, whatever the folders say.
    SetSettingsPathOverride(root.filePath("chosen.ini"));
    QCOMPARE(SettingsPath(), root.filePath("chosen.ini"));
    SetSettingsPathOverride({});
}

void TestSettings::perUserFolderAndFileAreOwnerOnly() {
    QTemporaryDir home;
    const QByteArray oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", home.filePath("cfg").toUtf8());
    const QString dir = UserConfigDir();
    QCOMPARE(dir, home.filePath("cfg/quorvane"));
    QVERIFY(!QFileInfo::exists(dir));

    // The save makes the folder (and its missing parents) and the file.
    const QString path = QDir(dir).filePath("config.ini");
    QVERIFY(SaveAccount(path, "u", "p"));
    QCOMPARE(Mode(dir), 0700);
    QCOMPARE(Mode(path), 0600);
    QCOMPARE(LoadAccount(path).password, QString("p"));

    // Another folder named on the command line is never made on the user's behalf.
    QVERIFY(!SaveAccount(home.filePath("missing/x.ini"), "u", "p"));
    QVERIFY(!QFileInfo::exists(home.filePath("missing")));
    qputenv("XDG_CONFIG_HOME", oldConfigHome);
}

void TestSettings::passwordPlaceIsRecordedOnlyWhenChosen() {
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    // A file of an older version: saving without the keyring keeps its shape.
    WriteAll(path, "[config]\nusr=b2xk\npwd=b2xk\n");
    QVERIFY(!LoadAccount(path).passwordInKeyring);
    QVERIFY(SaveAccount(path, "a", "b"));
    QCOMPARE(ReadAll(path), QByteArray("[config]\nusr=YQ==\npwd=Yg==\n"));

    // Keyring chosen: the file holds no password, only where it is.
    QVERIFY(SaveAccount(path, "a", "secret", true));
    QCOMPARE(ReadAll(path), QByteArray("[config]\nusr=YQ==\npwd=\npwdstore=keyring\n"));
    StoredAccount back = LoadAccount(path);
    QVERIFY(back.passwordInKeyring);
    QCOMPARE(back.password, QString());

    // Back to the file: the choice stays recorded, now as the file.
    QVERIFY(SaveAccount(path, "a", "b"));
    QCOMPARE(ReadAll(path), QByteArray("[config]\nusr=YQ==\npwd=Yg==\npwdstore=file\n"));
    back = LoadAccount(path);
    QVERIFY(!back.passwordInKeyring);
    QCOMPARE(back.password, QString("b"));
}

void TestSettings::proxyIsSavedWithTheAccount() {
    testsupport::TempSettings settings("a", "b");
    const QByteArray before = ReadAll(settings.path());
    {
        TMain window;
        testsupport::UiRecorder recorder(&window);
        QCOMPARE(window.Edt_Proxy->text(), QString());
        // No proxy named: the file keeps the shape older versions read.
        window.sButton2->click();
        QCOMPARE(ReadAll(settings.path()), before);
        window.Edt_Proxy->setText(" http://127.0.0.1:3128 ");
        window.sButton2->click();
        QCOMPARE(recorder.log(), (QStringList{"notice:配置已经保存", "notice:配置已经保存"}));
        QCOMPARE(ApiProxy.get(), QString("http://127.0.0.1:3128"));
        QVERIFY(ReadAll(settings.path())
                    .trimmed()
                    .endsWith("\npwd=Yg==\r\nproxy=http://127.0.0.1:3128"));
    }
    {
        // The next start uses it, and clearing it is saved too.
        ApiProxy.set({});
        TMain window;
        testsupport::UiRecorder recorder(&window);
        QCOMPARE(window.Edt_Proxy->text(), QString("http://127.0.0.1:3128"));
        QCOMPARE(ApiProxy.get(), QString("http://127.0.0.1:3128"));
        window.Edt_Proxy->clear();
        window.sButton2->click();
        QCOMPARE(ApiProxy.get(), QString());
        QCOMPARE(LoadAccount(settings.path()).proxy, QString());
        QVERIFY(ReadAll(settings.path()).trimmed().endsWith("\r\nproxy="));
    }
}

void TestSettings::proxyPasswordSplitsOff_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("joined");  // as the transfer gets it back
    QTest::newRow("none") << "http://127.0.0.1:3128"
                          << "http://127.0.0.1:3128"
                          << ""
                          << "http://127.0.0.1:3128";
    QTest::newRow("user only") << "http://pu@proxy:3128"
                               << "http://pu@proxy:3128"
                               << ""
                               << "http://pu@proxy:3128";
    QTest::newRow("user and password") << "socks5://pu:hush@proxy:1080"
                                       << "socks5://pu@proxy:1080"
                                       << "hush"
                                       << "socks5://pu:hush@proxy:1080";
    QTest::newRow("no scheme") << "pu:hush@proxy:3128"
                               << "pu@proxy:3128"
                               << "hush"
                               << "pu:hush@proxy:3128";
    QTest::newRow("encoded") << "http://pu:p%40ss%3Aw@proxy:3128"
                             << "http://pu@proxy:3128"
                             << "p@ss:w"
                             << "http://pu:p%40ss%3Aw@proxy:3128";
    QTest::newRow("typed in clear, with an at sign") << "http://pu:p@ss w@proxy:3128/"
                                                     << "http://pu@proxy:3128/"
                                                     << "p@ss w"
                                                     << "http://pu:p%40ss%20w@proxy:3128/";
    QTest::newRow("at sign in the path only") << "http://proxy:3128/a@b"
                                              << "http://proxy:3128/a@b"
                                              << ""
                                              << "http://proxy:3128/a@b";
    QTest::newRow("IPv6") << "http://pu:hush@[::1]:3128"
                          << "http://pu@[::1]:3128"
                          << "hush"
                          << "http://pu:hush@[::1]:3128";
}

void TestSettings::proxyPasswordSplitsOff() {
    QFETCH(QString, typed);
    QFETCH(QString, address);
    QFETCH(QString, password);
    QFETCH(QString, joined);
    const ProxyParts parts = SplitProxyPassword(typed);
    QCOMPARE(parts.address, address);
    QCOMPARE(parts.password, password);
    QCOMPARE(JoinProxyPassword(parts.address, parts.password), joined);

    // An older file with the password in the address reads the same, and the
    // next save takes it out of the address.
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    WriteAll(path, "[config]\nusr=YQ==\npwd=Yg==\nproxy=" + typed.toUtf8() + "\n");
    StoredAccount stored = LoadAccount(path);
    QCOMPARE(stored.proxy, address);
    QCOMPARE(stored.proxyPassword, password);
    QVERIFY(SaveAccount(path, "a", "b", false, stored.proxy, stored.proxyPassword));
    const QByteArray file = ReadAll(path);
    QVERIFY2(file.contains("\nproxy=" + address.toUtf8() + "\n"), file.constData());
    if (!password.isEmpty()) QVERIFY2(!file.contains(password.toUtf8()), file.constData());
    stored = LoadAccount(path);
    QCOMPARE(stored.proxy, address);
    QCOMPARE(stored.proxyPassword, password);
}

void TestSettings::proxyPasswordIsMaskedAndNeverInClear() {
    testsupport::TempSettings settings("a", "b");
    const QString secret = QStringLiteral("代理 p@ss");
    {
        TMain window;
        testsupport::UiRecorder recorder(&window);
        QCOMPARE(window.Edt_ProxyPwd->echoMode(), QLineEdit::Password);
        QCOMPARE(window.Lbl_ProxyPwd->buddy(), window.Edt_ProxyPwd);
        // Typed into the address: it leaves the address as soon as the field is left.
        window.Edt_Proxy->setFocus();
        window.Edt_Proxy->insert("http://pu:" + secret + "@127.0.0.1:3128");
        QTest::keyClick(window.Edt_Proxy, Qt::Key_Return);
        QCOMPARE(window.Edt_Proxy->text(), QString("http://pu@127.0.0.1:3128"));
        QCOMPARE(window.Edt_ProxyPwd->text(), secret);
        window.sButton2->click();
        QCOMPARE(recorder.log(), QStringList{"notice:配置已经保存"});
        QCOMPARE(ApiProxy.get(), "http://pu:" + QString::fromLatin1(QUrl::toPercentEncoding(secret)) +
                                     "@127.0.0.1:3128");
        const QByteArray file = ReadAll(settings.path());
        QVERIFY2(!file.contains(secret.toUtf8()) && !file.contains("pu:"), file.constData());
        QVERIFY2(file.contains("\r\nproxy=http://pu@127.0.0.1:3128\r\nproxypwd=" +
                               EncodeBase64Text(secret).toLatin1() + "\r\n"),
                 file.constData());
        QCOMPARE(Mode(settings.path()), 0600);
    }
    // The next start shows it masked again, and requests use it.
    ApiProxy.set({});
    TMain window;
    QCOMPARE(window.Edt_Proxy->text(), QString("http://pu@127.0.0.1:3128"));
    QCOMPARE(window.Edt_ProxyPwd->text(), secret);
    QCOMPARE(ApiProxy.get(), "http://pu:" + QString::fromLatin1(QUrl::toPercentEncoding(secret)) +
                                     "@127.0.0.1:3128");
}

void TestSettings::loadSeesEachSaveWhole() {
    // Another program saves over and over while the account is loaded: each
    // load pairs a user with that same save's password.
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    QVERIFY(SaveAccount(path, "user-0", "pass-0"));
    std::atomic<bool> stop{false};
    std::atomic<int> saves{0};
    std::thread writer([&] {
        for (int n = 1; !stop && n < 100000; ++n)
            if (SaveAccount(path, QString("user-%1").arg(n), QString("pass-%1").arg(n))) ++saves;
    });
    QElapsedTimer clock;
    clock.start();
    QSet<QString> seen;
    QString torn;
    int loads = 0;
    for (; saves < 300 && clock.elapsed() < 10000 && torn.isEmpty(); ++loads) {
        const StoredAccount account = LoadAccount(path);
        if (account.user.mid(5) != account.password.mid(5))
            torn = account.user + " / " + account.password;
        seen.insert(account.user);
    }
    stop = true;
    writer.join();
    QVERIFY2(torn.isEmpty(), qPrintable(torn));
    // The loads did run while the file kept changing.
    QVERIFY2(seen.size() > 50, qPrintable(QString("%1 saves seen in %2 loads, %3 saves")
                                              .arg(seen.size())
                                              .arg(loads)
                                              .arg(saves.load())));
}

void TestSettings::windowFollowsTheFile() {
    testsupport::TempSettings settings("anna", "pa");
    TMain window;
    testsupport::UiRecorder recorder(&window);
    auto* follower = window.findChild<SettingsFollower*>();
    QVERIFY(follower);
    QSignalSpy outside(follower, &SettingsFollower::changedOutside);
    const auto follows = [&](const QString& user, const QString& password) {
        return testsupport::UiRecorder::waitUntil([&] {
            return window.Edt_Usr->text() == user && window.Edt_Pwd->text() == password &&
                   ApiUser.get() == user && ApiPassword.get() == password;
        });
    };

    // Saved by the command line: a new file renamed over the old one.
    QVERIFY(SaveAccount(settings.path(), "bert", "pb", false, QString("http://127.0.0.1:9")));
    QVERIFY(follows("bert", "pb"));
    QCOMPARE(window.Edt_Proxy->text(), QString("http://127.0.0.1:9"));
    QCOMPARE(ApiProxy.get(), QString("http://127.0.0.1:9"));
    // Then by an editor that writes into the same file, and again after that:
    // the watch outlives both kinds of save.
    WriteAll(settings.path(), File("carl", "pc"));
    QVERIFY(follows("carl", "pc"));
    QVERIFY(SaveAccount(settings.path(), "dora", "pd"));
    QVERIFY(follows("dora", "pd"));
    QCOMPARE(window.Edt_Proxy->text(), QString());
    // The window's own save is no news to it.
    window.Edt_Pwd->setText("pd2");
    window.sButton2->click();
    QVERIFY(SaveAccount(settings.path(), "emil", "pe"));
    QVERIFY(follows("emil", "pe"));
    QCOMPARE(outside.count(), 4);
    QCOMPARE(recorder.log(), QStringList{"notice:配置已经保存"});
}

void TestSettings::unsavedEditsAskBeforeOverwriting_data() {
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("no: the file stays") << false;
    QTest::newRow("yes: the page is saved") << true;
}

void TestSettings::unsavedEditsAskBeforeOverwriting() {
    QFETCH(bool, overwrite);
    testsupport::TempSettings settings("anna", "pa");
    TMain window;
    testsupport::UiRecorder recorder(&window);
    window.Edt_Pwd->setText("pa-typed");
    QVERIFY(SaveAccount(settings.path(), "bert", "pb"));
    const QByteArray saved = ReadAll(settings.path());
    // Requests go with the account last saved; the page keeps what is typed.
    QVERIFY(testsupport::UiRecorder::waitUntil([] { return ApiUser.get() == "bert"; }));
    QCOMPARE(ApiPassword.get(), QString("pb"));
    QCOMPARE(window.Edt_Usr->text(), QString("anna"));
    QCOMPARE(window.Edt_Pwd->text(), QString("pa-typed"));

    recorder.queueAnswers({overwrite});
    window.sButton2->click();
    QVERIFY(!recorder.log().isEmpty());
    QVERIFY2(recorder.log().first().startsWith("question:配置文件已被其他程序修改。"),
             qPrintable(recorder.log().first()));
    if (overwrite) {
        QCOMPARE(recorder.log().mid(1), QStringList{"notice:配置已经保存"});
        QCOMPARE(LoadAccount(settings.path()).user, QString("anna"));
        QCOMPARE(LoadAccount(settings.path()).password, QString("pa-typed"));
        QCOMPARE(ApiUser.get(), QString("anna"));
    } else {
        // Nothing written, nothing said; the page now shows the file's account.
        QCOMPARE(recorder.log().size(), 1);
        QCOMPARE(ReadAll(settings.path()), saved);
        QCOMPARE(window.Edt_Usr->text(), QString("bert"));
        QCOMPARE(window.Edt_Pwd->text(), QString("pb"));
        QCOMPARE(ApiUser.get(), QString("bert"));
        // With the page as the file has it, a save asks nothing.
        recorder.clear();
        window.sButton2->click();
        QCOMPARE(recorder.log(), QStringList{"notice:配置已经保存"});
    }
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
