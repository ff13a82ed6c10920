// The settings file holds the account; a value that does not come back exactly
// locks the user out, and a lost line loses what another tool wrote there.

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "UiRecorder.h"
#include "api/Credentials.h"
#include "app/iMain.h"
#include "base/Base64Text.h"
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

}  // namespace

class TestSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void lenientDecoding_data();
    void lenientDecoding();
    void otherLinesKept();
    void newFileHasSectionAndKeysInOrder();
    void fileIsOwnerOnly();
    void unwritablePlaceKeepsFileAndReportsIt();
    void saveButtonPostsNoticeAndUsesNewValues();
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
    QCOMPARE(window.lastBalloonTitle(), QString("提示"));
    QCOMPARE(ApiUser.get(), QString(" 新 用户 "));
    QCOMPARE(ApiPassword.get(), QString());
    const StoredAccount back = LoadAccount(settings.path());
    QCOMPARE(back.user, QString(" 新 用户 "));
    QCOMPARE(back.password, QString());
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
