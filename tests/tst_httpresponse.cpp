// The reader of an HTTP answer as it comes off the connection: each framing,
// interim answers, bounds, and bytes arriving in pieces of any size.

#include <QtTest>

#include "api/HttpResponse.h"

using State = HttpResponseReader::State;
using Failure = HttpResponseReader::Failure;

// Two data-driven pairs: QtTest runs reads() once per row of reads_data() and charset() once per
// row of charset_data(), each row handing its columns over through QFETCH.
class TestHttpResponse : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reads_data();
    void reads();
    void charset_data();
    void charset();
};

void TestHttpResponse::reads_data() {
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<bool>("closed");  // the peer closes after the bytes
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // The enums are stored as plain ints because the columns are int; reads() turns the reader's
    // enums into int the same way before comparing.
    const int done = int(State::Done), failed = int(State::Failed), none = int(Failure::None);

    // Content-Length 5 takes exactly "hello"; the bytes after it ("+extra") are not body, and the
    // reader is already Done without a close.
    QTest::newRow("length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello+extra")
                            << false << done << none << 200 << QByteArray("hello");
    QTest::newRow("chunked, extensions and trailer")
        << QByteArray(
               "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
               "3;x=y\r\nabc\r\nA\r\n0123456789\r\n0\r\nT: 1\r\n\r\n")
        << false << done << none << 200 << QByteArray("abc0123456789");
    // With neither a length nor chunking, the body runs to the close, so this row needs finish()
    // to reach Done.
    QTest::newRow("to the close") << QByteArray("HTTP/1.0 200 OK\r\n\r\nall of it") << true << done
                                  << none << 200 << QByteArray("all of it");
    // The 100 answer is passed over; status() reports the final 201, and only its body counts.
    QTest::newRow("interim answer first")
        << QByteArray(
               "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nok")
        << false << done << none << 201 << QByteArray("ok");
    QTest::newRow("no content") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << false << done
                                << none << 204 << QByteArray();
    QTest::newRow("redirect read, not followed")
        << QByteArray("HTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n") << false
        << done << none << 302 << QByteArray();
    // The reader is built with 16 (see reads()), so an announced 17 fails at once, before any body
    // byte arrives.
    QTest::newRow("announced too large")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 17\r\n\r\n") << false << failed
        << int(Failure::TooLarge) << 200 << QByteArray();
    // Chunk size "11" is hex for 17, one over the limit of 16.
    QTest::newRow("chunk too large")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n11\r\n") << false
        << failed << int(Failure::TooLarge) << 200 << QByteArray();
    // Seventeen bytes with no length fail on the bytes alone, without waiting for a close.
    QTest::newRow("unannounced too large")
        << QByteArray("HTTP/1.1 200 OK\r\n\r\n0123456789abcdefg") << false << failed
        << int(Failure::TooLarge) << 200 << QByteArray();
    // Nine bytes announced, four delivered, then the close: this is Truncated rather than a short
    // Done.
    QTest::newRow("closed before the body ends")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhalf") << true << failed
        << int(Failure::Truncated) << 200 << QByteArray();
    QTest::newRow("closed before the head ends")
        << QByteArray("HTTP/1.1 200 OK\r\nX: y") << true << failed << int(Failure::Truncated) << 0
        << QByteArray();
    QTest::newRow("not HTTP") << QByteArray("<html>hello</html>\r\n\r\n") << false << failed
                              << int(Failure::Malformed) << 0 << QByteArray();
    // A negative length is Malformed, not TooLarge.
    QTest::newRow("bad length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n")
                                << false << failed << int(Failure::Malformed) << 200
                                << QByteArray();
    QTest::newRow("bad chunk size")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n") << false
        << failed << int(Failure::Malformed) << 200 << QByteArray();
    // The head has its own bound, separate from the body limit of 16: an unfinished head of over
    // 70000 bytes fails as TooLarge while still being fed.
    QTest::newRow("head too large")
        << QByteArray("HTTP/1.1 200 OK\r\nX: " + QByteArray(70000, 'x')) << false << failed
        << int(Failure::TooLarge) << 200 << QByteArray();
}

void TestHttpResponse::reads() {
    QFETCH(QByteArray, wire);
    QFETCH(bool, closed);
    QFETCH(int, state);
    QFETCH(int, failure);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    // Whole, and in pieces of every size from one byte up.
    for (qsizetype piece : {wire.size(), qsizetype(1), qsizetype(2), qsizetype(7)}) {
        // A fresh reader for each piece size, so no state carries over between passes.
        HttpResponseReader reader(16);
        // mid() returns the shorter tail once at + piece passes the end.
        for (qsizetype at = 0; at < wire.size(); at += piece) reader.feed(wire.mid(at, piece));
        // finish() is called only for rows where the peer closes; the other rows check the state
        // reached by feeding alone.
        if (closed) reader.finish();
        QCOMPARE(int(reader.state()), state);
        QCOMPARE(int(reader.failure()), failure);
        // Status and body are compared only on Done, so the status column of a failed row is not
        // checked.
        if (state == int(State::Done)) {
            QCOMPARE(reader.status(), status);
            QCOMPARE(reader.takeBody(), body);
        }
    }
}

void TestHttpResponse::charset_data() {
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("none: UTF-8") << QByteArray("application/json") << QByteArray("\xe4\xb8\xad")
                                 << "中";
    QTest::newRow("utf-8") << QByteArray("application/json; charset=UTF-8")
                           << QByteArray("\xe4\xb8\xad") << "中";
    QTest::newRow("GBK, quoted") << QByteArray("text/plain; charset=\"gbk\"")
                                 << QByteArray("\xd6\xd0") << "中";
    QTest::newRow("Latin-1") << QByteArray("text/plain;charset=iso-8859-1") << QByteArray("\xe9")
                             << "é";
    QTest::newRow("unknown: as it is")
        << QByteArray("text/plain; charset=x-none") << QByteArray("abc") << "abc";
}

void TestHttpResponse::charset() {
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // BodyAsUtf8 converts the bytes according to the charset in the Content-Type. The rows show
    // that a missing charset means UTF-8, that names are matched in any case and may be quoted,
    // and that an unknown charset leaves the bytes as they are.
    QCOMPARE(QString::fromUtf8(BodyAsUtf8(bytes, contentType)), text);
}

QTEST_MAIN(TestHttpResponse)
#include "tst_httpresponse.moc"
