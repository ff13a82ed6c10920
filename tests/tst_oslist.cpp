// The OS lists of the three reinstallable kinds: fetching one, turning its text
// into dialog entries, and what a chosen entry sends back.

#include <QApplication>
#include <QRegularExpression>
#include <QtTest>

#include "FakeProvider.h"
#include "UiRecorder.h"
#include "api/Credentials.h"
#include "inventory/ServerListView.h"
#include "operations/OsList.h"

namespace {

// Exercises the path from the provider's OS list to a reinstall request: GetOSList fetches a
// server's list text, OsEntriesFor turns it into dialog entries by group, and ReinstallData turns
// a chosen entry back into the value that is sent. Group 0 (ds1) is a JSON string of
// comma-separated base64 names, split by SplitDelimitedText; group 1 (vs1) is an object whose
// members carry a name; group 2 (vs2) is an object of plain values. OsEntriesFor can report
// through OsListCuts what it dropped or shortened, and OsListCutNotice turns that into a message.
// One fake provider serves every test, started once with demo credentials.
QString B64(const QString& text) { return QString::fromLatin1(text.toUtf8().toBase64()); }

}  // namespace

class TestOsList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void split_data();
    void split();
    void entries_data();
    void entries();
    void cutToBounds_data();
    void cutToBounds();
    void reinstallData_data();
    void reinstallData();
    void fetch_data();
    void fetch();
    void fetchWhenProviderUnreachable();

private:
    // Shared by every test function; started in initTestCase and only reset, not restarted, in
    // init.
    fake::FakeProvider m_provider;
};

void TestOsList::initTestCase() {
    QVERIFY(m_provider.start());
    testsupport::UseProvider(m_provider);
    ApiUser.set(QStringLiteral("demo"));
    ApiPassword.set(QStringLiteral("demo"));
}

void TestOsList::init() {
    // Qt calls init before each data row too, so fetch can expect exactly one logged request per
    // row.
    m_provider.clearScripts();
    m_provider.clearRequests();
}

void TestOsList::split_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("commas") << "a,b,c" << QStringList{"a", "b", "c"};
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("only blanks") << " \t " << QStringList{};
    // The literal is split so the hex escape stops at \x01 instead of taking the d; that control
    // character ends an item like a blank does.
    QTest::newRow("blanks end items") << "a b\tc\x01"
                                         "d"
                                      << QStringList{"a", "b", "c", "d"};
    QTest::newRow("blanks around commas") << "  a , b  " << QStringList{"a", "b"};
    // A trailing comma leaves an empty last item, but a comma followed by a blank does not, as the
    // next row shows.
    QTest::newRow("comma at the end") << "a," << QStringList{"a", ""};
    QTest::newRow("comma and blank at the end") << "a, " << QStringList{"a"};
    QTest::newRow("empty middle") << "a,,b" << QStringList{"a", "", "b"};
    QTest::newRow("empty first") << ",a" << QStringList{"", "a"};
    // Quotes protect commas and blanks, and a doubled quote inside them gives one literal quote.
    QTest::newRow("comma inside quotes") << "\"a,b\",c" << QStringList{"a,b", "c"};
    QTest::newRow("blank inside quotes") << "\"a b\"" << QStringList{"a b"};
    QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\",x" << QStringList{"say \"hi\"", "x"};
    // A closing quote ends the item, so text right after it starts a new one; an unclosed quote
    // runs to the end.
    QTest::newRow("text after quotes") << "\"a\"b,c" << QStringList{"a", "b", "c"};
    QTest::newRow("unclosed quote") << "\"a,b" << QStringList{"a,b"};
    QTest::newRow("quote inside an item") << "a\"b,c" << QStringList{"a\"b", "c"};
    QTest::newRow("non-ASCII") << "数据,中心" << QStringList{"数据", "中心"};
}

void TestOsList::split() {
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QCOMPARE(SplitDelimitedText(text), items);
}

void TestOsList::entries_data() {
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("expected");

    // Names travel as base64 of their UTF-8 bytes, so the non-ASCII characters must come back
    // intact.
    const QString a = B64(QStringLiteral("CentOS 7.9 64位"));
    const QString b = B64(QStringLiteral("Rocky Linux 9 + cPanel & WHM"));
    const QString c = B64(QStringLiteral("Windows Server 2019 数据中心版"));
    const QStringList abc = {QStringLiteral("CentOS 7.9 64位"),
                             QStringLiteral("Rocky Linux 9 + cPanel & WHM"),
                             QStringLiteral("Windows Server 2019 数据中心版")};
    // The ds1 list arrives as JSON string text, so rows wrap it in double quotes.
    auto quoted = [](const QString& s) { return u'"' + s + u'"'; };

    QTest::newRow("ds1 in order") << 0 << quoted(a + u',' + b + u',' + c) << true << abc;
    QTest::newRow("ds1 one") << 0 << quoted(c) << true << QStringList{abc[2]};
    QTest::newRow("ds1 empty string") << 0 << quoted({}) << true << QStringList{};
    QTest::newRow("ds1 trailing comma")
        << 0 << quoted(a + u',') << true << QStringList{abc[0], QString()};
    QTest::newRow("ds1 blank splits")
        << 0 << quoted(a + u' ' + b) << true << QStringList{abc[0], abc[1]};
    QTest::newRow("ds1 blanks around commas")
        << 0 << quoted("  " + a + " , " + c + ' ') << true << QStringList{abc[0], abc[2]};
    // Items that are not valid base64, here b@d! and QQ=, are dropped while the rest still count
    // as a good list.
    QTest::newRow("ds1 not base64 left out")
        << 0 << quoted(a + ",b@d!," + b + ",QQ=") << true << QStringList{abc[0], abc[1]};
    // An escaped quote stays in the text as backslash and quote: never an entry.
    QTest::newRow("ds1 escaped quote")
        << 0 << QString("\"\\\"" + a + "\\\"," + c + '"') << true << QStringList{abc[2]};
    // An object, an array or unquoted text is not a ds1 list and returns false.
    QTest::newRow("ds1 object") << 0 << QStringLiteral(R"({"a":"QQ=="})") << false << QStringList{};
    QTest::newRow("ds1 array") << 0 << QStringLiteral(R"(["QQ=="])") << false << QStringList{};
    QTest::newRow("ds1 bare text") << 0 << a << false << QStringList{};

    // Entries are key:name in the order of the text, not sorted: keys 9, 10, 1 stay in that order.
    QTest::newRow("vs1 order kept")
        << 1
        << QStringLiteral(R"({"9":{"name":"L"},"10":{"name":"Ubuntu 22.04"},"1":{"name":"A"}})")
        << true << QStringList{"9:L", "10:Ubuntu 22.04", "1:A"};
    QTest::newRow("vs1 plain values")
        << 1 << QStringLiteral(R"({"a":{"name":7},"b":{"name":1.0},"c":{"id":1,"name":"中文"}})")
        << true << QStringList{"a:7", "b:1", "c:中文"};
    // A member that is not an object, or has no name, still gives an entry with an empty name
    // after the key.
    QTest::newRow("vs1 odd members")
        << 1 << QStringLiteral(R"({"a":{"id":1},"b":"Debian","c":3,"d":null})") << true
        << QStringList{"a:", "b:", "c:", "d:"};
    QTest::newRow("vs1 key with colon")
        << 1 << QStringLiteral(R"({"20:50":{"name":"x"}})") << true << QStringList{"20:50:x"};
    QTest::newRow("vs1 no members") << 1 << QStringLiteral("{}") << true << QStringList{};
    QTest::newRow("vs1 array") << 1 << QStringLiteral(R"([{"name":"x"}])") << false
                               << QStringList{};
    QTest::newRow("vs1 string") << 1 << QStringLiteral(R"("QQ==")") << false << QStringList{};
    QTest::newRow("vs1 not json") << 1 << QStringLiteral("{oops") << false << QStringList{};

    QTest::newRow("vs2 order kept")
        << 2 << QStringLiteral(R"({"1743":"Ubuntu 22.04 LTS x64","387":"Ubuntu 20.04 x64"})")
        << true << QStringList{"1743:Ubuntu 22.04 LTS x64", "387:Ubuntu 20.04 x64"};
    // Scalar values are printed as text, 2.50 as 2.5 and null as null, while objects and arrays
    // give an empty name.
    QTest::newRow("vs2 plain values")
        << 2 << QStringLiteral(R"({"a":5,"b":2.50,"c":true,"d":null,"e":{"x":1},"f":[1]})") << true
        << QStringList{"a:5", "b:2.5", "c:true", "d:null", "e:", "f:"};
    QTest::newRow("vs2 no members") << 2 << QStringLiteral("{}") << true << QStringList{};
    QTest::newRow("vs2 number") << 2 << QStringLiteral("12") << false << QStringList{};
    QTest::newRow("vs2 empty text") << 2 << QString() << false << QStringList{};

    // Group 3 and a negative group have no list and return false.
    QTest::newRow("vs3 has no list")
        << 3 << QStringLiteral(R"({"1":"x"})") << false << QStringList{};
    QTest::newRow("no group") << -1 << quoted(a) << false << QStringList{};
}

void TestOsList::entries() {
    QFETCH(int, group);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QStringList, expected);

    // Seeded with an item so the good rows prove the list is replaced, not appended to.
    QStringList entries = {QStringLiteral("left over")};
    QCOMPARE(OsEntriesFor(group, text, &entries), ok);
    if (ok) QCOMPARE(entries, expected);
}

void TestOsList::cutToBounds_data() {
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("notice");

    const QString manyCut = QStringLiteral("操作系统列表过长，只列出前 5000 项");
    const QString longCut = QStringLiteral("超过 300 个字符的名称已略去或截短");
    QStringList names;
    // 6000 names against a limit of 5000 entries, so the over-count row has 1000 to drop.
    for (int i = 0; i < 6000; ++i) names << B64(QString("OS %1").arg(i));
    QTest::newRow("ds1 at the count")
        << 0 << '"' + names.mid(0, 5000).join(',') + '"' << 5000 << "OS 0" << QString();
    QTest::newRow("ds1 over the count")
        << 0 << '"' + names.join(',') + '"' << 5000 << "OS 0" << manyCut;
    // A name is sent back whole: one too long to show is left out, never cut.
    const QString longest = QString(300, u'名');
    // A 300-character name fits whole; at 301 it is dropped and OS 1 becomes the first entry, with
    // the length notice.
    QTest::newRow("ds1 name at the length")
        << 0 << '"' + B64(longest) + '"' << 1 << longest << QString();
    QTest::newRow("ds1 name over the length")
        << 0 << '"' + B64(longest + "x") + ',' + names[1] + '"' << 1 << "OS 1" << longCut;
    // A single huge name leaves an empty list that still counts as parsed.
    QTest::newRow("ds1 one huge name")
        << 0 << '"' + B64(QString(200000, u'x')) + '"' << 0 << QString() << longCut;

    QString many = "{";
    // Builds an object of 5001 members with a trailing comma, which the next line turns into the
    // closing brace.
    for (int i = 0; i < 5001; ++i) many += QString(R"("%1":"v%1",)").arg(i);
    many.back() = u'}';
    QTest::newRow("vs2 over the count") << 2 << many << 5000 << "0:v0" << manyCut;
    // The shown name is cut, the key (what is sent) kept whole.
    QTest::newRow("vs2 long name") << 2 << QString(R"({"7":"%1"})").arg(QString(1000, u'n')) << 1
                                   << "7:" + QString(297, u'n') + u'…' << longCut;
    QTest::newRow("vs1 long name")
        << 1 << QString(R"({"7":{"name":"%1"}})").arg(QString(1000, u'n')) << 1
        << "7:" + QString(297, u'n') + u'…' << longCut;
    // A 400-character key would change what is sent if cut, so that entry is dropped and 8:b
    // remains.
    QTest::newRow("vs2 long key") << 2 << QString(R"({"%1":"a","8":"b"})").arg(QString(400, u'k'))
                                  << 1 << "8:b" << longCut;
}

void TestOsList::cutToBounds() {
    QFETCH(int, group);
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, notice);

    QStringList entries;
    OsListCuts cuts;
    QVERIFY(OsEntriesFor(group, text, &entries, &cuts));
    QCOMPARE(entries.size(), count);
    if (count) QCOMPARE(entries.first(), first);
    for (const QString& entry : entries) QVERIFY(entry.size() <= kMaxOsEntryChars);
    QCOMPARE(OsListCutNotice(cuts), notice);
    // A cut entry must still give the right sent value: the whole name for ds1, the key before the
    // first colon otherwise, so 7:nnn… sends 7.
    if (count)
        QCOMPARE(ReinstallData(group == 0 ? "ds1" : "vs2", entries.first()),
                 group == 0 ? first : first.section(':', 0, 0));
}

void TestOsList::reinstallData_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("data");

    QTest::newRow("ds1 whole name") << "ds1"
                                    << "Rocky Linux 9 + cPanel & WHM"
                                    << "Rocky Linux 9 + cPanel & WHM";
    QTest::newRow("ds1 colon kept") << "ds1"
                                    << "Win:2019 数据中心版"
                                    << "Win:2019 数据中心版";
    // vs1 and vs2 send the key before the first colon; with no colon, for vs3 or with no type,
    // nothing is sent.
    QTest::newRow("vs1 key") << "vs1"
                             << "7:L"
                             << "7";
    QTest::newRow("vs2 up to first colon") << "vs2"
                                           << "20:50:Debian"
                                           << "20";
    QTest::newRow("vs2 empty key") << "vs2"
                                   << ":Debian"
                                   << "";
    QTest::newRow("vs1 no colon") << "vs1"
                                  << "Debian"
                                  << "";
    QTest::newRow("vs3") << "vs3"
                         << "7:L"
                         << "";
    QTest::newRow("no type") << ""
                             << "7:L"
                             << "";
}

void TestOsList::reinstallData() {
    QFETCH(QString, type);
    QFETCH(QString, entry);
    QFETCH(QString, data);
    QCOMPARE(ReinstallData(type, entry), data);
}

void TestOsList::fetch_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");

    // The msg value comes back as JSON text: a string keeps its quotes and an object keeps its
    // member order.
    QTest::newRow("string") << QByteArray(R"({"success":1,"msg":"QQ==,Qg=="})")
                            << QStringLiteral(R"("QQ==,Qg==")");
    QTest::newRow("object order kept")
        << QByteArray(R"({"success":1,"msg":{"9":{"name":"L"},"10":{"name":"M"}}})")
        << QStringLiteral(R"({"9":{"name":"L"},"10":{"name":"M"}})");
    QTest::newRow("success after msg")
        << QByteArray(R"({"msg":{"7":"L"},"success":1})") << QStringLiteral(R"({"7":"L"})");
    // A msg of error, or none at all, gives an empty result.
    QTest::newRow("msg error") << QByteArray(R"({"success":1,"msg":"error"})") << QString();
    QTest::newRow("msg missing") << QByteArray(R"({"success":1})") << QString();
    // Success must be the integer 1: 0, the string 1, 1.0, true and a missing field all give an
    // empty result.
    QTest::newRow("success 0") << QByteArray(R"({"success":0,"msg":{"7":"L"}})") << QString();
    QTest::newRow("success string")
        << QByteArray(R"({"success":"1","msg":{"7":"L"}})") << QString();
    QTest::newRow("success 1.0") << QByteArray(R"({"success":1.0,"msg":{"7":"L"}})") << QString();
    QTest::newRow("success true") << QByteArray(R"({"success":true,"msg":{"7":"L"}})") << QString();
    QTest::newRow("success missing") << QByteArray(R"({"msg":{"7":"L"}})") << QString();
    QTest::newRow("not an object") << QByteArray(R"([1,2])") << QString();
}

void TestOsList::fetch() {
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);

    m_provider.setBodyFor(QStringLiteral("listos"), body);
    QCOMPARE(GetOSList(QStringLiteral("000731")), expected);

    const auto requests = m_provider.requests();
    QCOMPARE(requests.size(), 1);
    // The parameters must arrive in this order, and seccode must be eight letters or digits.
    static const QRegularExpression query(
        QStringLiteral("^usr=demo&pwd=demo&act=listos&svrid=000731&seccode=[A-Za-z0-9]{8}$"));
    QVERIFY2(query.match(QString::fromLatin1(requests[0].rawQuery)).hasMatch(),
             requests[0].rawQuery.constData());
}

void TestOsList::fetchWhenProviderUnreachable() {
    // With the connection refused, GetOSList returns an empty string; the check asks for at least
    // one attempt, not exactly one.
    m_provider.setFault(fake::Fault::Refuse);
    QCOMPARE(GetOSList(QStringLiteral("10234")), QString());
    QVERIFY(m_provider.requestCount() >= 1);
}

QTEST_MAIN(TestOsList)
#include "tst_oslist.moc"
