// Reading refresh answers in one streaming pass: the cache text and the row of
// every record must be what building a document of the answer would give, and
// malformed or hostile answers must be judged as before.

#include <random>

#include <QtTest>

#include "DemoServers.h"
#include "api/AnswerCharset.h"
#include "api/JsonParse.h"
#include "inventory/ServerAnswer.h"

namespace {

// The time every read in this file stamps into records as reftime.
const QDateTime kWhen(QDate(2026, 4, 27), QTime(9, 5, 3));
// kWhen written as the reader writes it into reftime.
const char* const kStamp = "04-27 09:05:03";

// Reads the bytes as UTF-8.
QString Text(QByteArrayView utf8) { return QString::fromUtf8(utf8); }

// What the row of a record gives when it is worked out from a parsed document.
QStringList RowOf(const RowFields& f) {
    // Both overloads list the same seven columns in the same order, so a parsed document and a
    // streamed row compare as plain string lists.
    return {QString::number(f.group),          QString::number(f.image),
            QString::fromStdString(f.id),      QString::fromStdString(f.name),
            QString::fromStdString(f.address), QString::fromStdString(f.reftime),
            QString::fromStdString(f.plainId)};
}

QStringList RowOf(const ServerRow& r) {
    return {
        QString::number(r.group()), QString::number(r.image()), Text(r.id()),     Text(r.name()),
        Text(r.address()),          Text(r.reftime()),          Text(r.plainId())};
}

// A fixed clock, so every record's reftime becomes kStamp.
ServerListAnswer ReadList(const QByteArray& body) {
    ReftimeClock clock(kWhen);
    return ReadServerListAnswer(body, clock);
}

// depth opening brackets then depth closing ones: depth nested arrays.
QByteArray Nested(int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); }

}  // namespace

class TestServerAnswer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recordTextAsTheDocumentWritesIt_data();
    void recordTextAsTheDocumentWritesIt();
    void demoAccountReadsAsADocumentWould();
    void envelopes_data();
    void envelopes();
    void failureReasons_data();
    void failureReasons();
    void longTokenInSmallPieces();
    void charsetInPieces_data();
    void charsetInPieces();
    void recordAnswers_data();
    void recordAnswers();
    void mutatedAnswersJudgedAsTheParserJudgesThem();
    void indexesFindFirstLines();
};

void TestServerAnswer::recordTextAsTheDocumentWritesIt_data() {
    QTest::addColumn<QByteArray>("record");
    QTest::newRow("flat") << QByteArray(
        R"({"servertype":"ds1","id":"7","active":"1","name":"db","ipaddress":"192.0.2.1"})");
    QTest::newRow("nested and in order")
        << QByteArray(R"({"z":1,"servertype":"vs1","a":{"y":[1,{"b":[]},{}],"x":null},)"
                      R"("id":12,"ips":["a",2,null,true,[3],{"k":"v"}],"status":"online"})");
    QTest::newRow("blanks between tokens") << QByteArray(
        " {\n \"servertype\" : \"vs3\" ,\t\"id\" : \"9\" , \"l\" : [ 1 , 2 ] , \"o\" : { } } ");
    QTest::newRow("escapes") << QByteArray(
        R"({"servertype":"vs2","id":"e","label":"q\"b\\s\/\b\f\n\r\t\u0001\u001f\u007f\u0000end"})");
    QTest::newRow("unicode") << QByteArray(
        R"({"servertype":"vs2","id":"u","label":"云服务器 \u4e91 \ud83d\ude00 é"})");
    // The largest unsigned and smallest signed 64-bit integers must be written back as they are.
    QTest::newRow("integers at the edges")
        << QByteArray(R"({"servertype":"vs3","id":18446744073709551615,"a":-9223372036854775808,)"
                      R"("b":0,"c":-1})");
    // The provider's reftime is dropped and the reader's own stamp used instead.
    QTest::newRow("provider's reftime dropped")
        << QByteArray(R"({"reftime":"old","servertype":"ds1","id":"r","name":"n"})");
    QTest::newRow("provider's reftime as object dropped")
        << QByteArray(R"({"servertype":"ds1","reftime":{"a":[1,{"b":2}]},"id":"r"})");
    // Type and id need not be text; the key uses their plain values.
    QTest::newRow("values of every kind as id and type")
        << QByteArray(R"({"servertype":true,"id":null,"name":false})");
    QTest::newRow("keys with escapes")
        << QByteArray(R"({"servertype":"ds1","id":"k","a\"b":1,"\u00e9":2})");
}

void TestServerAnswer::recordTextAsTheDocumentWritesIt() {
    QFETCH(QByteArray, record);
    const ServerListAnswer answer = ReadList(R"({"success":1,"msg":[)" + record + "]}");
    QVERIFY(answer.isObject);
    QVERIFY(answer.succeeded);
    QCOMPARE(answer.table.count(), 1);
    const ServerRow& row = answer.table.row(0);

    // The expected text drops the record's reftime and adds kStamp after the other fields, as the
    // reader does.
    Json doc = *ParseJson(record);
    doc.erase("reftime");
    doc["reftime"] = kStamp;
    QCOMPARE(Text(row.record()), CompactJson(doc));
    // The key is the plain value of servertype followed by that of id.
    QCOMPARE(Text(row.key()), PlainValueOf(doc, "servertype") + PlainValueOf(doc, "id"));
    QCOMPARE(RowOf(row), RowOf(FieldsOf(ProbeOf(doc))));
}

void TestServerAnswer::demoAccountReadsAsADocumentWould() {
    // Generated servers carry floats too: the text keeps their literals, so compare
    // what it parses back to, and the rows field by field.
    Json records = fake::generatedServers(600);
    Json demo = fake::demoServers();
    for (Json& r : demo) records.push_back(r);
    const Json envelope = {{"success", 1}, {"msg", records}};
    const ServerListAnswer answer = ReadList(QByteArray::fromStdString(envelope.dump()));
    QVERIFY(answer.succeeded);
    // Every record gives a row, so each must carry both servertype and id.
    QCOMPARE(answer.table.count(), int(records.size()));
    for (int i = 0; i < answer.table.count(); ++i) {
        Json expected = records[size_t(i)];
        expected["reftime"] = kStamp;
        const ServerRow& row = answer.table.row(i);
        // Compared after parsing back, as float literals may be written differently than dump()
        // writes them.
        QCOMPARE(*ParseJson(row.record().toByteArray()), expected);
        QCOMPARE(RowOf(row), RowOf(FieldsOf(ProbeOf(expected))));
    }
}

void TestServerAnswer::envelopes_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("isObject");
    QTest::addColumn<bool>("succeeded");
    // The keys of the rows read, in answer order.
    QTest::addColumn<QStringList>("keys");
    const QByteArray a = R"({"servertype":"ds1","id":"a"})";
    const QByteArray b = R"({"servertype":"vs3","id":2})";
    QTest::newRow("plain") << R"({"success":1,"msg":[)" + a + "," + b + "]}" << true << true
                           << QStringList{"ds1a", "vs32"};
    QTest::newRow("msg before success") << R"({"msg":[)" + a + R"(],"other":{"x":[1]},"success":1})"
                                        << true << true << QStringList{"ds1a"};
    // With msg twice, only the last one gives rows.
    QTest::newRow("last msg counts") << R"({"success":1,"msg":[)" + a + R"(],"msg":[)" + b + "]}"
                                     << true << true << QStringList{"vs32"};
    QTest::newRow("last msg not an array")
        << R"({"success":1,"msg":[)" + a + R"(],"msg":{"x":1}})" << true << false << QStringList{};
    QTest::newRow("last success counts") << R"({"success":0,"msg":[)" + a + R"(],"success":1})"
                                         << true << true << QStringList{"ds1a"};
    QTest::newRow("elements that are no records")
        << R"({"success":1,"msg":[5,"t",null,[],[)" + a + R"(],{"id":"x"},{"servertype":"v"},)" +
               a + "]}"
        << true << true << QStringList{"ds1a"};
    QTest::newRow("empty msg") << QByteArray(R"({"success":1,"msg":[]})") << true << true
                               << QStringList{};
    // success counts only as the integer 1; 1.0 is read but not success.
    QTest::newRow("success 1.0") << R"({"success":1.0,"msg":[)" + a + "]}" << true << false
                                 << QStringList{};
    // Read without the user's locale: under a decimal comma these were once 1.
    QTest::newRow("success beyond every double")
        << R"({"success":1.5e400,"msg":[)" + a + "]}" << false << false << QStringList{};
    QTest::newRow("success below the smallest double")
        << R"({"success":1.5e-400,"msg":[)" + a + "]}" << true << false << QStringList{};
    QTest::newRow("exponent at the largest integer")
        << R"({"success":49e09223372036854775807,"msg":[)" + a + "]}" << false << false
        << QStringList{};
    QTest::newRow("negative exponent at the largest integer")
        << R"({"success":0.049e-09223372036854775807,"msg":[)" + a + "]}" << true << false
        << QStringList{};
    QTest::newRow("success text") << R"({"success":"1","msg":[)" + a + "]}" << true << false
                                  << QStringList{};
    QTest::newRow("success object")
        << R"({"success":{"1":1},"msg":[)" + a + "]}" << true << false << QStringList{};
    QTest::newRow("no success") << R"({"msg":[)" + a + "]}" << true << false << QStringList{};
    QTest::newRow("msg missing") << QByteArray(R"({"success":1})") << true << false
                                 << QStringList{};
    QTest::newRow("array") << "[" + a + "]" << false << false << QStringList{};
    QTest::newRow("number") << QByteArray("1") << false << false << QStringList{};
    QTest::newRow("garbage") << QByteArray("<html>") << false << false << QStringList{};
    QTest::newRow("cut off") << R"({"success":1,"msg":[)" + a << false << false << QStringList{};
    QTest::newRow("trailing text")
        << QByteArray(R"({"success":1,"msg":[]} x)") << false << false << QStringList{};
    QTest::newRow("bad UTF-8") << QByteArray("{\"success\":1,\"msg\":[],\"x\":\"\xff\"}") << false
                               << false << QStringList{};
    // The envelope object plus 199 arrays make 200 levels, which are read; one more array makes
    // 201, which are rejected.
    QTest::newRow("200 levels") << R"({"success":1,"x":)" + Nested(199) + R"(,"msg":[]})" << true
                                << true << QStringList{};
    QTest::newRow("201 levels") << R"({"success":1,"x":)" + Nested(200) + R"(,"msg":[]})" << false
                                << false << QStringList{};
    QTest::newRow("201 levels in a record")
        << R"({"success":1,"msg":[{"servertype":"ds1","id":"a","x":)" + Nested(198) + "}]}" << false
        << false << QStringList{};
    QTest::newRow("a million brackets")
        << R"({"success":1,"msg":)" + QByteArray(1000000, '[') << false << false << QStringList{};
}

void TestServerAnswer::envelopes() {
    QFETCH(QByteArray, body);
    QFETCH(bool, isObject);
    QFETCH(bool, succeeded);
    QFETCH(QStringList, keys);
    const ServerListAnswer answer = ReadList(body);
    QCOMPARE(answer.isObject, isObject);
    QCOMPARE(answer.succeeded, succeeded);
    QStringList got;
    for (int i = 0; i < answer.table.count(); ++i) got << Text(answer.table.row(i).key());
    QCOMPARE(got, keys);

    // As a download delivers it: in pieces that cut tokens, escapes and UTF-8
    // sequences anywhere, the answer reads the same, and so does its failure.
    ReftimeClock clock(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    ServerListReader whole(clock);
    whole.feed(body.constData(), size_t(body.size()));
    const ServerListAnswer expected = whole.finish();
    for (const qsizetype piece : {1, 2, 3, 7, 64}) {
        ServerListReader reader(clock);
        for (qsizetype at = 0; at < body.size(); at += piece)
            if (!reader.feed(body.constData() + at, size_t(qMin(piece, body.size() - at)))) break;
        const ServerListAnswer pieces = reader.finish();
        QCOMPARE(pieces.isObject, isObject);
        QCOMPARE(pieces.succeeded, succeeded);
        // The failure text must not depend on where the pieces were cut.
        QCOMPARE(reader.failure(), whole.failure());
        QCOMPARE(pieces.table.count(), expected.table.count());
        for (int i = 0; i < pieces.table.count(); ++i)
            QCOMPARE(pieces.table.row(i).record(), expected.table.row(i).record());
    }
}

void TestServerAnswer::failureReasons_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("reason");
    // A readable answer has no reason, even without success.
    QTest::newRow("read") << QByteArray(R"({"success":0})") << QString();
    QTest::newRow("empty") << QByteArray(" \r\n ") << "服务商的应答是空的";
    QTest::newRow("not JSON") << QByteArray("<html>") << "服务商的应答不是 JSON";
    QTest::newRow("cut off") << QByteArray(R"({"success":1,"msg":[{"id")") << "服务商的应答不是 JSON";
    // A NUL byte after the object counts as text that is not JSON.
    QTest::newRow("ends in a NUL byte") << QByteArray("{}\0", 3) << "服务商的应答不是 JSON";
    QTest::newRow("not an object") << QByteArray(R"([{"success":1}])") << "服务商的应答不是 JSON 对象";
    QTest::newRow("a text") << QByteArray(R"("success")") << "服务商的应答不是 JSON 对象";
    QTest::newRow("too deep") << R"({"msg":)" + QByteArray(100000, '[') << "服务商的应答嵌套过深，无法读取";
    // Found by fuzzing: a second mark is text, also when a piece ends after the first.
    QTest::newRow("two byte order marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF")
                                          << "服务商的应答不是 JSON";
}

void TestServerAnswer::failureReasons() {
    QFETCH(QByteArray, body);
    QFETCH(QString, reason);
    ReftimeClock clock;
    // The whole body at once, then single bytes, then three at a time.
    for (const qsizetype piece : {body.size(), qsizetype(1), qsizetype(3)}) {
        ServerListReader reader(clock);
        for (qsizetype at = 0; at < body.size(); at += piece)
            if (!reader.feed(body.constData() + at, size_t(qMin(piece, body.size() - at)))) break;
        reader.finish();
        QCOMPARE(reader.failure(), reason);
    }
}

void TestServerAnswer::longTokenInSmallPieces() {
    // A token cut again and again is not read again from its start each time:
    // a 4 MB name in 100-byte pieces would otherwise take minutes.
    const QByteArray body = R"({"success":1,"msg":[{"servertype":"ds1","id":"1","name":")" +
                            QByteArray(4 << 20, 'n') + R"("}]})";
    ReftimeClock clock;
    ServerListReader reader(clock);
    QElapsedTimer time;
    time.start();
    for (qsizetype at = 0; at < body.size(); at += 100)
        QVERIFY(reader.feed(body.constData() + at, size_t(qMin<qsizetype>(100, body.size() - at))));
    const ServerListAnswer answer = reader.finish();
    QVERIFY(answer.succeeded);
    QCOMPARE(answer.table.count(), 1);
    // Five seconds is the limit for the whole read.
    QVERIFY2(time.elapsed() < 5000, qPrintable(QString::number(time.elapsed())));
}

void TestServerAnswer::charsetInPieces_data() {
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("none: UTF-8") << QByteArray("application/json") << QByteArray("\xe4\xb8\xad")
                                 << "中";
    QTest::newRow("utf-8") << QByteArray("application/json; charset=UTF-8")
                           << QByteArray("\xe4\xb8\xad") << "中";
    QTest::newRow("GBK, quoted") << QByteArray("text/plain; charset=\"gbk\"")
                                 << QByteArray("\"\xd6\xd0\xce\xc4\"") << "\"中文\"";
    QTest::newRow("Latin-1") << QByteArray("text/plain;charset=iso-8859-1") << QByteArray("\xe9t\xe9")
                             << "été";
    QTest::newRow("unknown: as it is")
        << QByteArray("text/plain; charset=x-none") << QByteArray("abc") << "abc";
}

void TestServerAnswer::charsetInPieces() {
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // BodyAsUtf8 converts the body at once; the loop below must give the same text.
    QCOMPARE(QString::fromUtf8(BodyAsUtf8(bytes, contentType)), text);
    // One byte at a time: a character cut in two still comes out whole.
    AnswerCharset charset(contentType);
    QByteArray utf8;
    for (const char byte : bytes)
        utf8 += charset.passesThrough() ? QByteArray(1, byte) : charset.convert(&byte, 1);
    QCOMPARE(QString::fromUtf8(utf8), text);
}

void TestServerAnswer::recordAnswers_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("isObject");
    QTest::addColumn<bool>("succeeded");
    QTest::addColumn<QByteArray>("record");
    // Number literals are kept as written and the reftime moves to the end with the reader's
    // stamp.
    QTest::newRow("number 1")
        << QByteArray(R"({"success":1,"msg":{"id":"1","ram":9.50,"reftime":"x","n":[1.0,-0,1E2]}})")
        << true << true
        << QByteArray(R"({"id":"1","ram":9.50,"n":[1.0,-0,1E2],"reftime":"04-27 09:05:03"})");
    QTest::newRow("text 1, msg first")
        << QByteArray(R"({"msg":{"servertype":"vs3"},"success":"1"})") << true << true
        << QByteArray(R"({"servertype":"vs3","reftime":"04-27 09:05:03"})");
    QTest::newRow("empty record") << QByteArray(R"({"success":1,"msg":{}})") << true << true
                                  << QByteArray(R"({"reftime":"04-27 09:05:03"})");
    // A record answer needs msg to be an object; an array gives no success.
    QTest::newRow("msg an array") << QByteArray(R"({"success":1,"msg":[{"id":"1"}]})") << true
                                  << false << QByteArray();
    QTest::newRow("success 0") << QByteArray(R"({"success":0,"msg":{"id":"1"}})") << true << false
                               << QByteArray();
    QTest::newRow("not an object") << QByteArray(R"("msg")") << false << false << QByteArray();
}

void TestServerAnswer::recordAnswers() {
    QFETCH(QByteArray, body);
    QFETCH(bool, isObject);
    QFETCH(bool, succeeded);
    QFETCH(QByteArray, record);
    ReftimeClock clock(kWhen);
    const ServerRecordAnswer answer = ReadServerRecordAnswer(body, clock);
    QCOMPARE(answer.isObject, isObject);
    QCOMPARE(answer.succeeded, succeeded);
    // The record is compared only when the answer succeeded.
    if (succeeded) QCOMPARE(answer.record, record);
}

void TestServerAnswer::mutatedAnswersJudgedAsTheParserJudgesThem() {
    // Damaged answers, thousands of them: the streaming read must accept exactly
    // what the JSON parser accepts, and find the same records in it.
    const QByteArray base =
        "\xEF\xBB\xBF{\"success\":1,\"msg\":[{\"servertype\":\"ds1\",\"id\":"
        "\"a\\u00e9\\ud83d\\ude00\","
        "\"name\":\"\xE4\xBA\x91 x\\n\\\"q\",\"n\":[-0.5e+3,0,12,true,false,null,{}]},"
        "{\"servertype\":\"vs3\",\"id\":18446744073709551615,\"hdd\":\"1,2,3,4\"},"
        "{\"servertype\":\"vs1\",\"id\":-7,\"ips\":[\"192.0.2.1\",1.25]}] , \"x\" : {\"y\":[]}}";
    // The undamaged answer must itself parse, or the comparison below would prove nothing.
    QVERIFY(Json::accept(base.constBegin(), base.constEnd()));
    // Bytes used for edits; sizeof - 1 leaves out the terminator the string literal adds.
    static const char kBytes[] =
        "\"\\{}[],:0-.eEu+ \tatfn1\x00\x1f\x7f\x80\xbf\xc3\xe4\xed\xf0\xf4\xff";
    // A fixed seed, so every run makes the same edits.
    std::mt19937 random(20261213);
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray body = base;
        // One to three edits per answer.
        const int edits = 1 + int(random() % 3);
        for (int e = 0; e < edits && !body.isEmpty(); ++e) {
            const qsizetype at = qsizetype(random() % quint32(body.size()));
            const char byte = kBytes[random() % (sizeof kBytes - 1)];
            // Replace a byte, insert one, remove one, or cut the body off.
            switch (random() % 4) {
                case 0:
                    body[at] = byte;
                    break;
                case 1:
                    body.insert(at, byte);
                    break;
                case 2:
                    body.remove(at, 1);
                    break;
                default:
                    body.truncate(at);
                    break;
            }
        }
        const bool parses = Json::accept(body.constBegin(), body.constEnd());
        const Json doc = parses ? Json::parse(body.constBegin(), body.constEnd()) : Json();
        const ServerListAnswer answer = ReadList(body);
        // The percent-encoded body is printed on failure, so a case can be reproduced.
        QVERIFY2(answer.isObject == (parses && doc.is_object()),
                 body.toPercentEncoding().constData());
        if (!answer.isObject) continue;
        ++accepted;
        const Json* msg = TryGetArray(doc, "msg");
        // The parser-side rule: success's text is "1" and msg is an array.
        const bool succeeded = JsonTextOf(doc, "success") == "1" && msg;
        QCOMPARE(answer.succeeded, succeeded);
        QStringList keys;
        if (succeeded)
            for (const Json& r : *msg)
                if (r.is_object() && r.contains("servertype") && r.contains("id"))
                    keys << PlainValueOf(r, "servertype") + PlainValueOf(r, "id");
        QStringList got;
        for (int i = 0; i < answer.table.count(); ++i) {
            got << Text(answer.table.row(i).key());
            // Whatever was damaged, the stored text parses back to the record.
            QVERIFY(ParseJson(answer.table.row(i).record().toByteArray()).has_value());
        }
        QCOMPARE(got, keys);
    }
    // Ensures enough damaged answers stayed readable for the key and record checks to run.
    QVERIFY(accepted > 100);  // the damage left enough answers readable to compare them
}

void TestServerAnswer::indexesFindFirstLines() {
    const ServerListAnswer answer = ReadList(
        R"({"success":1,"msg":[{"servertype":"vs2","id":"77"},{"servertype":"ds1","id":"77"},)"
        R"({"servertype":"ds1","id":"Äb"},{"servertype":"DS1","id":"äB"},{"servertype":"vs3","id":1.0}]})");
    const ServerTable& t = answer.table;
    QCOMPARE(t.lineOfKey("ds177"), 1);
    QCOMPARE(t.lineOfKey("DS177"), 1);   // letter case ignored
    QCOMPARE(t.lineOfKey("ds1äB"), 2);   // beyond ASCII too; the first line wins
    QCOMPARE(t.lineOfKey("ds17"), -1);   // a prefix is not a key
    QCOMPARE(t.lineOfPlainId("77"), 0);  // the kind is not compared
    QCOMPARE(t.lineOfPlainId("äB"), 3);  // ids compare exactly
    QCOMPARE(t.lineOfPlainId("1"), 4);   // a number's plain value
    QCOMPARE(t.lineOfPlainId("1.0"), -1);

    // A copy changes on its own; an id that changes is found under its new value.
    ServerTable copy = t;
    const ServerRecordAnswer fresh = [] {
        ReftimeClock clock(kWhen);
        return ReadServerRecordAnswer(R"({"success":1,"msg":{"servertype":"vs2","id":"78"}})",
                                      clock);
    }();
    // Row 0 gets a record whose id is 78 but keeps the old key vs277.
    copy.replace(0, ServerRow(fresh.record, t.row(0).key(), fresh.fields));
    QCOMPARE(copy.lineOfPlainId("77"), 1);
    QCOMPARE(copy.lineOfPlainId("78"), 0);
    // The key index follows the kept key, not the new record.
    QCOMPARE(copy.lineOfKey("vs277"), 0);
    // The original table is untouched by the copy's replace.
    QCOMPARE(t.lineOfPlainId("77"), 0);
    QCOMPARE(Text(t.row(0).record()),
             QString(R"({"servertype":"vs2","id":"77","reftime":"04-27 09:05:03"})"));
    // Keys "0" to "1999" go after the five read lines.
    for (int i = 0; i < 2000; ++i) copy.append(ServerRow("{}", QByteArray::number(i), RowFields{}));
    // Key 1999 is appended at index 5 + 1999 = 2004.
    QCOMPARE(copy.lineOfKey("1999"), 2004);
    QCOMPARE(t.count(), 5);
}

QTEST_MAIN(TestServerAnswer)
#include "tst_serveranswer.moc"
