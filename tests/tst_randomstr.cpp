// The nonce makes every request unique; equal nonces from two threads would let
// a provider reject one of them as a replay.

#include <thread>
#include <vector>

#include <QSet>
#include <QtTest>

#include "api/RandomStr.h"

namespace {
const QString kAlphabet =
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890");
}

class TestRandomStr : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lengths_data();
    void lengths();
    void everyCharacterOccurs();
    void concurrentCallsNeverRepeat();
};

void TestRandomStr::lengths_data() {
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("length");
    QTest::newRow("8") << 8 << 8;
    QTest::newRow("5") << 5 << 5;
    QTest::newRow("4") << 4 << 8;
    QTest::newRow("0") << 0 << 8;
    QTest::newRow("-3") << -3 << 8;
    QTest::newRow("32") << 32 << 32;
}

void TestRandomStr::lengths() {
    QFETCH(int, asked);
    QFETCH(int, length);
    const QString s = RandomStr(asked);
    QCOMPARE(s.size(), length);
    for (QChar c : s) QVERIFY2(kAlphabet.contains(c), qPrintable(s));
}

void TestRandomStr::everyCharacterOccurs() {
    QSet<QChar> seen;
    for (int i = 0; i < 2000 && seen.size() < 62; ++i)
        for (QChar c : RandomStr(8)) seen.insert(c);
    QCOMPARE(seen.size(), 62);
}

void TestRandomStr::concurrentCallsNeverRepeat() {
    // Many threads at once, as when many commands run together.
    std::vector<QStringList> batches(8);
    std::vector<std::thread> threads;
    for (QStringList& batch : batches)
        threads.emplace_back([&batch] {
            for (int i = 0; i < 2000; ++i) batch << RandomStr(8);
        });
    for (std::thread& t : threads) t.join();
    QSet<QString> all;
    int total = 0;
    for (const QStringList& batch : batches) {
        total += int(batch.size());
        for (const QString& s : batch) all.insert(s);
    }
    // 16,000 draws from 62^8: a repeat means shared seeding, not chance.
    QCOMPARE(all.size(), total);
}

QTEST_GUILESS_MAIN(TestRandomStr)
#include "tst_randomstr.moc"
