// Addresses as the proxy decision and the address sort read them.

#include <QtTest>

#include "base/IpAddress.h"

// Parsing with ParseIpAddress and matching against list entries, each a single address or an
// address/prefix network.
class TestIpAddress : public QObject {
    Q_OBJECT
private slots:
    void matches_data();
    void matches();
    void onlyWholeAddressesParse();
};

void TestIpAddress::matches_data() {
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<bool>("match");
    QTest::newRow("same IPv4") << QByteArray("127.0.0.1") << QByteArray("127.0.0.1") << true;
    QTest::newRow("other IPv4") << QByteArray("127.0.0.1") << QByteArray("127.0.0.2") << false;
    // A /8 compares only the first 8 bits, so any 10.x.y.z matches.
    QTest::newRow("in an IPv4 network") << QByteArray("10.1.2.3") << QByteArray("10.0.0.0/8") << true;
    QTest::newRow("outside it") << QByteArray("11.1.2.3") << QByteArray("10.0.0.0/8") << false;
    // A /25 cuts into the last byte: 130 is 10000010 and 128 is 10000000, so their top bits agree;
    // 127 is 01111111 and falls outside.
    QTest::newRow("prefix within a byte")
        << QByteArray("192.168.1.130") << QByteArray("192.168.1.128/25") << true;
    QTest::newRow("just outside within a byte")
        << QByteArray("192.168.1.127") << QByteArray("192.168.1.128/25") << false;
    // Prefix 0 compares no bits, so every IPv4 address matches.
    QTest::newRow("prefix 0") << QByteArray("8.8.8.8") << QByteArray("0.0.0.0/0") << true;
    QTest::newRow("same IPv6, written otherwise")
        << QByteArray("2001:db8::1") << QByteArray("2001:0db8:0:0::0001") << true;
    QTest::newRow("in an IPv6 network")
        << QByteArray("2001:db8::1") << QByteArray("2001:db8::/32") << true;
    QTest::newRow("outside it") << QByteArray("2001:db9::1") << QByteArray("2001:db8::/32") << false;
    // The families must agree; loopback in one family does not match the other.
    QTest::newRow("IPv4 against IPv6") << QByteArray("127.0.0.1") << QByteArray("::1") << false;
    // An entry that cannot be read (a prefix over 32 bits, not a number, missing, or a name)
    // simply fails to match, with no error.
    QTest::newRow("prefix too long") << QByteArray("10.0.0.1") << QByteArray("10.0.0.1/33") << false;
    QTest::newRow("prefix not a number") << QByteArray("10.0.0.1") << QByteArray("10.0.0.1/x") << false;
    QTest::newRow("prefix missing") << QByteArray("10.0.0.1") << QByteArray("10.0.0.1/") << false;
    QTest::newRow("a name") << QByteArray("10.0.0.1") << QByteArray("example.org") << false;
}

void TestIpAddress::matches() {
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, entry);
    QFETCH(bool, match);
    const auto parsed = ParseIpAddress(address);
    // Every row's address must parse, so a false result always comes from the entry.
    QVERIFY(parsed);
    QCOMPARE(AddressMatches(*parsed, entry), match);
}

void TestIpAddress::onlyWholeAddressesParse() {
    // Only a complete literal is accepted: no trailing space, no octet over 255, at most one "::",
    // no brackets and no names.
    for (const char* text : {"", "1.2.3", "1.2.3.4 ", "1.2.3.256", "::1::", "example.org", "[::1]"})
        QVERIFY2(!ParseIpAddress(QByteArrayView(text)), text);
    const auto v4 = ParseIpAddress("1.2.3.4");
    // Bytes are kept in written order: bytes[0] is the first octet.
    QVERIFY(v4 && !v4->v6 && v4->bytes[0] == 1 && v4->bytes[3] == 4);
    const auto v6 = ParseIpAddress("::ffff:1.2.3.4");
    // An IPv4-mapped address stays v6, with the IPv4 part in the last four of its 16 bytes.
    QVERIFY(v6 && v6->v6 && v6->bytes[15] == 4);
}

QTEST_GUILESS_MAIN(TestIpAddress)
#include "tst_ipaddress.moc"
