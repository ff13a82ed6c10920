// The read kinds are how every answer of the provider is read; a wrong kind
// would flip success tests and status images.

#include <random>

#include <QtTest>

#include "api/Envelope.h"
#include "api/JsonParse.h"
#include "api/ReadKinds.h"
#include "base/StatusImages.h"
#include "inventory/RecordFields.h"
#include "inventory/ServerAnswer.h"

// Covers every reader of provider text: typed lookups, plain values, JSON text, the two success
// tests, the parser's limits, and kept number literals checked against nlohmann's own parse.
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
    void numberLiteralsAsWritten_data();
    void numberLiteralsAsWritten();
    void literalsKeptInsideStructures();
    void textEndingInNulRefused_data();
    void textEndingInNulRefused();
    void mutatedTextsReadAsNlohmannReadsThem();
};

namespace {

// The document with every kept literal turned back into nlohmann's number.
Json AllUnkept(const Json& value) {
    // Objects are rebuilt key by key and arrays element by element, so only leaves go through
    // Unkept and every number at any depth is turned back into nlohmann's number.
    if (value.is_object()) {
        Json out = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it) out[it.key()] = AllUnkept(*it);
        return out;
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const Json& element : value) out.push_back(AllUnkept(element));
        return out;
    }
    return Unkept(value);
}

}  // namespace

// Each row puts a literal under key "k" and expects JsonTextOf to return it exactly as written
// (1.0 stays 1.0), and PlainValueOf to print it (1.0 prints 1, strings lose their quotes, objects
// and arrays give an empty string).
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
    // Wrapping the literal as {"k":...} reads every kind through the same object lookup.
    const Json obj = ParseJsonObject("{\"k\":" + value + "}");
    QVERIFY(obj.contains("k"));
    QCOMPARE(JsonTextOf(obj, "k"), jsonText);
    // A number's plain value shows the user's decimal separator.
    if (!value.startsWith(u'"')) plain.replace(u'.', QLocale().decimalPoint());
    QCOMPARE(PlainValueOf(obj, "k"), plain);
}

// For each literal, the table gives whether the text, number and 32-bit integer lookups find it
// and what each yields.
void TestReadKinds::typedLookups_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("textFound");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numberFound");
    QTest::addColumn<double>("number");
    QTest::addColumn<bool>("integerFound");
    QTest::addColumn<int>("integer");
    QTest::newRow("integer") << "2" << true << "2" << true << 2.0 << true << 2;
    // A written fraction is a number but never an integer, even when it is whole: 2.0 reads as 2.0
    // but fails TryGetInteger.
    QTest::newRow("float 2.0") << "2.0" << true << "2.0" << true << 2.0 << false << 0;
    QTest::newRow("float 4.5") << "4.5" << true << "4.5" << true << 4.5 << false << 0;
    // Quoted decimals are read as numbers too: "12" gives 12 and 12, while "2.5" gives only the
    // number.
    QTest::newRow("numeric string") << "\"12\"" << true << "12" << true << 12.0 << true << 12;
    QTest::newRow("decimal string") << "\"2.5\"" << true << "2.5" << true << 2.5 << false << 0;
    QTest::newRow("word") << "\"abc\"" << true << "abc" << false << 0.0 << false << 0;
    // Number text is a plain decimal: a general number reader takes far more.
    QTest::newRow("negative decimal string")
        << "\"-2.5\"" << true << "-2.5" << true << -2.5 << false << 0;
    QTest::newRow("point first") << "\".5\"" << true << ".5" << true << 0.5 << false << 0;
    // Thousands separators, inf, nan, exponents, decimal commas and a lone point are all refused
    // as numbers, though each is still found as text.
    QTest::newRow("thousands separator")
        << "\"1,024\"" << true << "1,024" << false << 0.0 << false << 0;
    QTest::newRow("inf") << "\"inf\"" << true << "inf" << false << 0.0 << false << 0;
    QTest::newRow("nan") << "\"nan\"" << true << "nan" << false << 0.0 << false << 0;
    QTest::newRow("exponent") << "\"1e3\"" << true << "1e3" << false << 0.0 << false << 0;
    QTest::newRow("decimal comma") << "\"2,5\"" << true << "2,5" << false << 0.0 << false << 0;
    QTest::newRow("lone point") << "\".\"" << true << "." << false << 0.0 << false << 0;
    // Booleans count as text and as the numbers 1 and 0.
    QTest::newRow("true") << "true" << true << "true" << true << 1.0 << true << 1;
    QTest::newRow("false") << "false" << true << "false" << true << 0.0 << true << 0;
    // null is present as text but gives an empty string and no number.
    QTest::newRow("null counts as present text")
        << "null" << true << "" << false << 0.0 << false << 0;
    QTest::newRow("object") << "{}" << false << "" << false << 0.0 << false << 0;
    QTest::newRow("array") << "[]" << false << "" << false << 0.0 << false << 0;
    // 4294967296 is 2^32, beyond qint32, so only the double lookup succeeds. -2147483648 is
    // qint32's lowest value and is still accepted, so the bound is inclusive.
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
    // Seeding "stale" shows that TryGetText always overwrites its output, with an empty string
    // when nothing is found (the object and array rows).
    QString t = "stale";
    QCOMPARE(TryGetText(obj, "k", t), textFound);
    QCOMPARE(t, text);  // emptied when not found
    double d = 0;
    QCOMPARE(TryGetNumber(obj, "k", d), numberFound);
    // The outputs are compared only when found, since the table gives no value to compare
    // otherwise.
    if (numberFound) QCOMPARE(d, number);
    qint32 i = 0;
    QCOMPARE(TryGetInteger(obj, "k", i), integerFound);
    if (integerFound) QCOMPARE(i, integer);
}

// TryGetObject and TryGetArray return a pointer that is null when the key holds the other kind, so
// the dereference below relies on the check just before it.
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
    // rec["s"] is a string, and lookups on a non-object report not found instead of throwing.
    QVERIFY(!TryGetText(rec["s"], "x", t));
    QCOMPARE(PlainValueOf(rec, "absent"), QString());
    QCOMPARE(PlainValueOf(rec["ips"], "0"), QString());
    QCOMPARE(JsonTextOf(Json(), "k"), QString());
}

// byJsonText holds only when the JSON text of "success" is exactly 1. byPlainValue holds when its
// plain value is "1", so "1" and 1.0 pass it, while true (plain "true") fails both.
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

// ParseJsonObject gives an empty Json for arrays, invalid and empty text. ParseJson gives no value
// for 100000 nested brackets.
void TestReadKinds::parseRejectsNonObjectsAndDeepNesting() {
    QVERIFY(ParseJsonObject("[1,2]").empty());
    QVERIFY(ParseJsonObject("not json").empty());
    QVERIFY(ParseJsonObject("").empty());
    QVERIFY(!ParseJson(QByteArray(100000, '[') + QByteArray(100000, ']')).has_value());
    // Brackets inside strings do not count as nesting.
    QVERIFY(ParseJson("{\"k\":\"" + QByteArray(5000, '[') + "\"}").has_value());
    // FailureEnvelope is the fixed answer used for connection failures, with success 0 and a text
    // message.
    const Json failure = FailureEnvelope();
    QCOMPARE(JsonText(failure), QStringLiteral(R"({"success":0,"msg":"can not connect to api"})"));
    // CompactJson drops whitespace but keeps member order (b before a) and the literal 2.0.
    QCOMPARE(CompactJson(ParseJsonObject(R"({ "b" : 1, "a" : [ 1 , 2.0 ] })")),
             QStringLiteral(R"({"b":1,"a":[1,2.0]})"));
}

// Plain column examples: 1e0 prints 1, 9.50 prints 9.5, -0 prints 0, 1E+2 prints 100, 0.1e-3
// prints 0.0001, and a 20-digit value beyond 63 bits prints in full.
void TestReadKinds::numberLiteralsAsWritten_data() {
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QString>("plain");  // with "." for the regional decimal separator
    QTest::newRow("1") << "1" << "1";
    QTest::newRow("1.0") << "1.0" << "1";
    QTest::newRow("1e0") << "1e0" << "1";
    QTest::newRow("9.50") << "9.50" << "9.5";
    QTest::newRow("-0") << "-0" << "0";
    QTest::newRow("1E+2") << "1E+2" << "100";
    QTest::newRow("beyond 63 bits") << "12345678901234567890" << "12345678901234567890";
    QTest::newRow("0.1e-3") << "0.1e-3" << "0.0001";
}

void TestReadKinds::numberLiteralsAsWritten() {
    // The literal is the provider's own text: the typed text lookup and the JSON
    // text give it back exactly, from the answer and from a record's cache text
    // alike; only the plain value prints the number, in the user's format.
    QFETCH(QString, literal);
    QFETCH(QString, plain);
    // The same literal goes into four keys beside servertype, and size 5 shows that no member was
    // dropped or merged.
    const QString record = "{\"servertype\":\"ds1\",\"id\":" + literal + ",\"name\":" + literal +
                           ",\"ipaddress\":" + literal + ",\"active\":" + literal + "}";
    const Json obj = ParseJsonObject(record);
    QCOMPARE(obj.size(), size_t(5));
    QCOMPARE(JsonTextOf(obj, "name"), literal);
    QString text = "stale";
    QVERIFY(TryGetText(obj, "name", text));
    QCOMPARE(text, literal);
    QString shown = plain;
    shown.replace(u'.', QLocale().decimalPoint());
    QCOMPARE(PlainValueOf(obj, "name"), shown);
    double number = 0;
    QVERIFY(TryGetNumber(obj, "name", number));
    // The expected double is the literal read in the C locale, independent of the user's
    // separator, with E lowered to e first.
    QCOMPARE(number, QLocale::c().toDouble(QString(literal).replace(u'E', u'e')));
    // The record's cache text is written back unchanged.
    QCOMPARE(CompactJson(obj), record);

    // The list's cells read the same way.
    const RowFields row = FieldsOf(ProbeOf(obj));
    QCOMPARE(QString::fromStdString(row.id), literal);
    QCOMPARE(QString::fromStdString(row.name), literal);
    QCOMPARE(QString::fromStdString(row.address), literal);
    QCOMPARE(QString::fromStdString(row.plainId), shown);
    QCOMPARE(row.image, literal == "1" ? StatusRunning : StatusStopped);

    // And so do the rows the refresh builds straight from the answer's text.
    ReftimeClock clock(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    const ServerListAnswer answer =
        ReadServerListAnswer(("{\"success\":1,\"msg\":[" + record + "]}").toUtf8(), clock);
    QCOMPARE(answer.table.count(), 1);
    const ServerRow& streamed = answer.table.row(0);
    QCOMPARE(streamed.id().toByteArray(), literal.toUtf8());
    QCOMPARE(streamed.name().toByteArray(), literal.toUtf8());
    QCOMPARE(streamed.address().toByteArray(), literal.toUtf8());
    QCOMPARE(streamed.plainId().toByteArray(), shown.toUtf8());
    QCOMPARE(streamed.image(), row.image);
    // Only a prefix is compared because a reftime member is appended after the record's last
    // member, replacing its closing brace.
    QVERIFY(streamed.record().startsWith(record.chopped(1).toUtf8()));
}

void TestReadKinds::literalsKeptInsideStructures() {
    // A status answer's record is its "msg" as JSON text, parsed again.
    const QByteArray answer = R"({"success":1,"msg":{"a":[9.50,{"b":1E+2}],"c":-0,"d":1e0}})";
    const Json envelope = *ParseJson(answer);
    QVERIFY(SucceededByJsonText(envelope));
    const QString msg = JsonTextOf(envelope, "msg");
    QCOMPARE(msg, QStringLiteral(R"({"a":[9.50,{"b":1E+2}],"c":-0,"d":1e0})"));
    QCOMPARE(CompactJson(ParseJsonObject(msg)), msg);
    // Plain values of an address list print the numbers.
    const Json* list = TryGetArray(*TryGetObject(envelope, "msg"), "a");
    QVERIFY(list);
    // Each plain value is followed by a comma: 9.50 gives "9.5," and the object gives ",", so the
    // result is "9.5,," with the locale's decimal point.
    QCOMPARE(JoinedPlainValues(*list), QString("9") + QLocale().decimalPoint() + "5,,");
    // A literal that is already what nlohmann writes stays an ordinary number.
    const Json plain = *ParseJson(QByteArray(R"({"n":1.5,"i":-3,"u":18446744073709551615})"));
    QCOMPARE(plain, Json::parse(R"({"n":1.5,"i":-3,"u":18446744073709551615})"));
    // "success" written otherwise than 1 is not the number 1.
    for (const char* success : {"1.0", "1e0", "1E0", "10e-1"}) {
        // Each of these is numerically 1 but written otherwise, so only the plain-value test
        // accepts it.
        const Json env = ParseJsonObject(QString(R"({"success":%1})").arg(success));
        QVERIFY2(!SucceededByJsonText(env), success);
        QVERIFY2(SucceededByPlainValue(env), success);
    }
}

void TestReadKinds::textEndingInNulRefused_data() {
    QTest::addColumn<QByteArray>("text");
    // Explicit byte counts keep the trailing or inner NUL inside the QByteArray.
    QTest::newRow("after the object") << QByteArray("{\"success\":1}\0", 14);
    QTest::newRow("after blanks") << QByteArray("{\"success\":1} \n\0", 16);
    QTest::newRow("inside") << QByteArray("{\"success\":1\0}", 14);
    QTest::newRow("alone") << QByteArray("\0", 1);
}

void TestReadKinds::textEndingInNulRefused() {
    // The list's reader refuses these; every reader judges a text alike.
    QFETCH(QByteArray, text);
    QVERIFY(!ParseJson(text).has_value());
    // The QString path through ParseJsonObject must refuse the same texts as ParseJson.
    QVERIFY(ParseJsonObject(QString::fromUtf8(text)).empty());
}

void TestReadKinds::mutatedTextsReadAsNlohmannReadsThem() {
    // Keeping literals must change nothing else: damaged texts by the thousand
    // are accepted exactly when nlohmann accepts them (a NUL byte aside), and
    // read to the same document, numbers aside, which keep their text.
    const QByteArray base =
        R"({"a":[1,-0,1.0,1e0,9.50,{"b":1E+2,"b":[0.1e-3,12345678901234567890]}],)"
        R"("s":"x\"1.5\\","n":null,"t":true,"f":false,"a":{"\u00e9":-12.5e-1}})";
    QVERIFY(Json::accept(base.constBegin(), base.constEnd()));
    static const char kBytes[] = "\"\\{}[],:0-.eE+1 \tatfnu";
    // A fixed seed yields the same 3000 damaged texts on every run.
    std::mt19937 random(20261213);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray text = base;
        // Each round makes one to three edits, each replacing, inserting or deleting one byte at a
        // random position of the current text.
        for (int e = 0, edits = 1 + int(random() % 3); e < edits && !text.isEmpty(); ++e) {
            const qsizetype at = qsizetype(random() % quint32(text.size()));
            const char byte = kBytes[random() % (sizeof kBytes - 1)];
            switch (random() % 3) {
                case 0:
                    text[at] = byte;
                    break;
                case 1:
                    text.insert(at, byte);
                    break;
                default:
                    text.remove(at, 1);
                    break;
            }
        }
        const bool parses = Json::accept(text.constBegin(), text.constEnd());
        const auto doc = ParseJson(text);
        // ParseJson must accept a text exactly when nlohmann accepts it.
        QVERIFY2(doc.has_value() == parses, text.constData());
        if (!doc) continue;
        ++accepted;
        // With every kept literal turned back into a plain number, the document must equal
        // nlohmann's parse.
        QCOMPARE(AllUnkept(*doc), Json::parse(text.constBegin(), text.constEnd()));
        // Written back and read again, it is the same document.
        QCOMPARE(JsonText(*ParseJson(JsonText(*doc).toUtf8())), JsonText(*doc));
    }
    // Requiring more than 100 accepted texts ensures that the document comparisons actually ran.
    QVERIFY(accepted > 100);
}

QTEST_GUILESS_MAIN(TestReadKinds)
#include "tst_readkinds.moc"
