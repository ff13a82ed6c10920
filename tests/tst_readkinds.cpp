// The read kinds are how every answer of the provider is read; a wrong kind
// would flip success tests and status images.

#include <QtTest>

#include "api/Envelope.h"
#include "api/JsonParse.h"
#include "api/ReadKinds.h"

class TestReadKinds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void jsonTextAndPlainValue_data();
    void jsonTextAndPlainValue();
    void typedLookups_data();
    void typedLookups();
    void nestedAndMissing();
    void successTests_data();
    void successTests();
    void parseRejectsNonObjectsAndDeepNesting();
};

void TestReadKinds::jsonTextAndPlainValue_data() {
    QTest::addColumn<QString>("value");  // the JSON literal under key "k"
    QTest::addColumn<QString>("jsonText");
    QTest::addColumn<QString>("plain");
    QTest::newRow("integer 1") << "1"
                               << "1"
                               << "1";
    QTest::newRow("float 1.0") << "1.0"
                               << "1.0"
                               << "1";
    QTest::newRow("string 1") << "\"1\""
                              << "\"1\""
                              << "1";
    QTest::newRow("string with quote") << R"("a\"b")"
                                       << R"("a\"b")"
                                       << "a\"b";
    QTest::newRow("chinese") << "\"服务器\""
                             << "\"服务器\""
                             << "服务器";
    QTest::newRow("true") << "true"
                          << "true"
                          << "true";
    QTest::newRow("false") << "false"
                           << "false"
                           << "false";
    QTest::newRow("null") << "null"
                          << "null"
                          << "null";
    QTest::newRow("object") << R"({"a":1})"
                            << R"({"a":1})"
                            << "";
    QTest::newRow("array") << "[1,2]"
                           << "[1,2]"
                           << "";
    QTest::newRow("float 3.99") << "3.99"
                                << "3.99"
                                << "3.99";
    QTest::newRow("long integer") << "123456789012345"
                                  << "123456789012345"
                                  << "123456789012345";
    QTest::newRow("negative") << "-7"
                              << "-7"
                              << "-7";
}

void TestReadKinds::jsonTextAndPlainValue() {
    QFETCH(QString, value);
    QFETCH(QString, jsonText);
    QFETCH(QString, plain);
    const Json obj = ParseJsonObject("{\"k\":" + value + "}");
    QVERIFY(obj.contains("k"));
    QCOMPARE(JsonTextOf(obj, "k"), jsonText);
    QCOMPARE(PlainValueOf(obj, "k"), plain);
}

void TestReadKinds::typedLookups_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("textFound");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numberFound");
    QTest::addColumn<double>("number");
    QTest::addColumn<bool>("integerFound");
    QTest::addColumn<int>("integer");
    QTest::newRow("integer") << "2" << true << "2" << true << 2.0 << true << 2;
    QTest::newRow("float 2.0") << "2.0" << true << "2.0" << true << 2.0 << false << 0;
    QTest::newRow("float 4.5") << "4.5" << true << "4.5" << true << 4.5 << false << 0;
    QTest::newRow("numeric string") << "\"12\"" << true << "12" << true << 12.0 << true << 12;
    QTest::newRow("decimal string") << "\"2.5\"" << true << "2.5" << true << 2.5 << false << 0;
    QTest::newRow("word") << "\"abc\"" << true << "abc" << false << 0.0 << false << 0;
    // Number text is a plain decimal: a general number reader takes far more.
    QTest::newRow("negative decimal string")
        << "\"-2.5\"" << true << "-2.5" << true << -2.5 << false << 0;
    QTest::newRow("point first") << "\".5\"" << true << ".5" << true << 0.5 << false << 0;
    QTest::newRow("thousands separator")
        << "\"1,024\"" << true << "1,024" << false << 0.0 << false << 0;
    QTest::newRow("inf") << "\"inf\"" << true << "inf" << false << 0.0 << false << 0;
    QTest::newRow("nan") << "\"nan\"" << true << "nan" << false << 0.0 << false << 0;
    QTest::newRow("exponent") << "\"1e3\"" << true << "1e3" << false << 0.0 << false << 0;
    QTest::newRow("decimal comma") << "\"2,5\"" << true << "2,5" << false << 0.0 << false << 0;
    QTest::newRow("lone point") << "\".\"" << true << "." << false << 0.0 << false << 0;
    QTest::newRow("true") << "true" << true << "true" << true << 1.0 << true << 1;
    QTest::newRow("false") << "false" << true << "false" << true << 0.0 << true << 0;
    QTest::newRow("null counts as present text")
        << "null" << true << "" << false << 0.0 << false << 0;
    QTest::newRow("object") << "{}" << false << "" << false << 0.0 << false << 0;
    QTest::newRow("array") << "[]" << false << "" << false << 0.0 << false << 0;
    QTest::newRow("beyond 32 bits")
        << "4294967296" << true << "4294967296" << true << 4294967296.0 << false << 0;
    QTest::newRow("negative bound") << "-2147483648" << true << "-2147483648" << true
                                    << -2147483648.0 << true << int(-2147483648LL);
}

void TestReadKinds::typedLookups() {
    QFETCH(QString, value);
    QFETCH(bool, textFound);
    QFETCH(QString, text);
    QFETCH(bool, numberFound);
    QFETCH(double, number);
    QFETCH(bool, integerFound);
    QFETCH(int, integer);
    const Json obj = ParseJsonObject("{\"k\":" + value + "}");
    QString t = "stale";
    QCOMPARE(TryGetText(obj, "k", t), textFound);
    QCOMPARE(t, text);  // emptied when not found
    double d = 0;
    QCOMPARE(TryGetNumber(obj, "k", d), numberFound);
    if (numberFound) QCOMPARE(d, number);
    qint32 i = 0;
    QCOMPARE(TryGetInteger(obj, "k", i), integerFound);
    if (integerFound) QCOMPARE(i, integer);
}

void TestReadKinds::nestedAndMissing() {
    const Json rec = ParseJsonObject(R"({"disk":{"used":3},"ips":["a","b"],"s":"x"})");
    QVERIFY(TryGetObject(rec, "disk"));
    QVERIFY(!TryGetObject(rec, "ips"));
    QVERIFY(TryGetArray(rec, "ips"));
    QVERIFY(!TryGetArray(rec, "disk"));
    qint32 used = 0;
    QVERIFY(TryGetInteger(*TryGetObject(rec, "disk"), "used", used));
    QCOMPARE(used, 3);
    // Missing keys and lookups on non-objects never throw.
    QString t;
    QVERIFY(!TryGetText(rec, "absent", t));
    QVERIFY(!TryGetText(rec["s"], "x", t));
    QCOMPARE(PlainValueOf(rec, "absent"), QString());
    QCOMPARE(PlainValueOf(rec["ips"], "0"), QString());
    QCOMPARE(JsonTextOf(Json(), "k"), QString());
}

void TestReadKinds::successTests_data() {
    QTest::addColumn<QString>("envelope");
    QTest::addColumn<bool>("byJsonText");
    QTest::addColumn<bool>("byPlainValue");
    QTest::newRow("number 1") << R"({"success":1})" << true << true;
    QTest::newRow("number 0") << R"({"success":0})" << false << false;
    QTest::newRow("string 1") << R"({"success":"1"})" << false << true;
    QTest::newRow("float 1.0") << R"({"success":1.0})" << false << true;
    QTest::newRow("true") << R"({"success":true})" << false << false;
    QTest::newRow("missing") << R"({"msg":"x"})" << false << false;
    QTest::newRow("null") << R"({"success":null})" << false << false;
}

void TestReadKinds::successTests() {
    QFETCH(QString, envelope);
    QFETCH(bool, byJsonText);
    QFETCH(bool, byPlainValue);
    const Json env = ParseJsonObject(envelope);
    QCOMPARE(SucceededByJsonText(env), byJsonText);
    QCOMPARE(SucceededByPlainValue(env), byPlainValue);
}

void TestReadKinds::parseRejectsNonObjectsAndDeepNesting() {
    QVERIFY(ParseJsonObject("[1,2]").empty());
    QVERIFY(ParseJsonObject("not json").empty());
    QVERIFY(ParseJsonObject("").empty());
    QVERIFY(!ParseJson(QByteArray(100000, '[') + QByteArray(100000, ']')).has_value());
    // Brackets inside strings do not count as nesting.
    QVERIFY(ParseJson("{\"k\":\"" + QByteArray(5000, '[') + "\"}").has_value());
    const Json failure = FailureEnvelope();
    QCOMPARE(JsonText(failure), QStringLiteral(R"({"success":0,"msg":"can not connect to api"})"));
    QCOMPARE(CompactJson(ParseJsonObject(R"({ "b" : 1, "a" : [ 1 , 2.0 ] })")),
             QStringLiteral(R"({"b":1,"a":[1,2.0]})"));
}

QTEST_GUILESS_MAIN(TestReadKinds)
#include "tst_readkinds.moc"
