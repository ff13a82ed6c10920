// The command-line options that point the program at another provider: a bad
// value must stop the start, never leave the program half pointed elsewhere.

#include <QTemporaryDir>
#include <QtTest>

#include "FakeProvider.h"
#include "api/ApiUrls.h"
#include "app/AppOptions.h"
#include "base/SettingsFile.h"

// Checks the options that point the program at another provider in two steps: ParseAppOptions only
// reads the command line into an AppOptions, and ApplyAppOptions checks the values before it sets
// the global ApiBaseUrl and the settings path. Each bad value must make the apply step fail with a
// message while ApiBaseUrl keeps its earlier value. The good-value test sets a settings path
// override and clears it at its end, so the default path ending in /config.ini is back for
// whatever runs next.
class TestOptions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parsesTheOptions();
    void rejectsBadValues_data();
    void rejectsBadValues();
    void appliesGoodValues();
};

void TestOptions::parsesTheOptions() {
    AppOptions options;
    int exitCode = 0;
    QVERIFY(ParseAppOptions({"quorvane", "--api-base-url", "https://127.0.0.1:8443/api_v2.php",
                             "--config", "x.ini", "--api-ca-file", "ca.pem"},
                            &options, &exitCode));
    QCOMPARE(options.apiBaseUrl, QString("https://127.0.0.1:8443/api_v2.php"));
    QCOMPARE(options.configFile, QString("x.ini"));
    QCOMPARE(options.apiCaFile, QString("ca.pem"));

    // The same options object is reused here; an unknown option makes parsing fail and sets the
    // exit code to 2.
    QVERIFY(!ParseAppOptions({"quorvane", "--no-such-option"}, &options, &exitCode));
    QCOMPARE(exitCode, 2);

    // The options are read before the window system starts, so Qt's own options
    // must pass here untouched for the application object to take them.
    QVERIFY(ParseAppOptions(
        {"quorvane", "-platform", "offscreen", "-style", "fusion", "-reverse", "--config", "y.ini"},
        &options, &exitCode));
    QCOMPARE(options.configFile, QString("y.ini"));
}

void TestOptions::rejectsBadValues_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("caFile");
    QTest::newRow("plain http") << "http://127.0.0.1/api_v2.php"
                                << "";
    QTest::newRow("with a query") << "https://127.0.0.1/api_v2.php?usr=x"
                                  << "";
    QTest::newRow("with a fragment") << "https://127.0.0.1/api_v2.php#x"
                                     << "";
    QTest::newRow("with an empty fragment") << "https://127.0.0.1/api_v2.php#"
                                            << "";
    // Even a lone ? or # is refused, not just a query or fragment with content.
    QTest::newRow("with an empty query") << "https://127.0.0.1/api_v2.php?"
                                         << "";
    QTest::newRow("no host") << "https:///api_v2.php"
                             << "";
    QTest::newRow("not a URL") << "::"
                               << "";
    QTest::newRow("CA file missing") << ""
                                     << "/nonexistent/ca.pem";
}

void TestOptions::rejectsBadValues() {
    QFETCH(QString, url);
    QFETCH(QString, caFile);
    // Snapshot of the global, so a failed apply can be shown to have changed nothing.
    const QString before = ApiBaseUrl;
    QString error;
    // The last two fields are left empty; the third is the config file, as appliesGoodValues
    // shows.
    QVERIFY(!ApplyAppOptions({url, caFile, {}, {}}, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(ApiBaseUrl, before);
}

void TestOptions::appliesGoodValues() {
    fake::FakeProvider provider;  // only for a real PEM file
    QTemporaryDir dir;
    QString error;
    QVERIFY2(
        ApplyAppOptions({provider.baseUrl(), provider.caFile(), dir.filePath("my.ini"), {}}, &error),
        qPrintable(error));
    // The stored base URL is the provider's URL with ?usr= appended.
    QCOMPARE(ApiBaseUrl, provider.baseUrl() + "?usr=");
    QCOMPARE(SettingsPath(), dir.filePath("my.ini"));
    SetSettingsPathOverride({});
    QVERIFY(SettingsPath().endsWith("/config.ini"));
}

QTEST_GUILESS_MAIN(TestOptions)
#include "tst_options.moc"
