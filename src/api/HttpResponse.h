#pragma once

// Reads one HTTP/1.1 response from the bytes of a connection: status line,
// header fields, then the body by Content-Length, chunked coding, or up to the
// close. Bounded: a head over kMaxHeadBytes or a body over the cap fails, and
// nothing is buffered beyond what is kept. Pure (no I/O), so it can be fed any
// bytes at all, as the fuzz targets do.

#include <QByteArray>
#include <QList>
#include <QPair>

class HttpResponseReader {
public:
    enum class State { Head, Body, Done, Failed };
    enum class Failure { None, Malformed, TooLarge, Truncated };

    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;

    explicit HttpResponseReader(qint64 maxBodyBytes);

    // Takes the next bytes of the connection; returns the state after them.
    // Bytes after a complete response are ignored.
    State feed(const char* data, qsizetype size);
    State feed(const QByteArray& bytes) { return feed(bytes.constData(), bytes.size()); }
    // The peer closed the connection: completes a body that runs to the close,
    // anything else unfinished is truncated.
    State finish();

    State state() const { return m_state; }
    Failure failure() const { return m_failure; }
    int status() const { return m_status; }
    // The value of a header field (name without regard to case); empty when absent.
    QByteArray header(const QByteArray& name) const;
    QByteArray takeBody() { return std::move(m_body); }
    qint64 bodySize() const { return m_body.size(); }

private:
    State fail(Failure failure);
    bool parseHead(const QByteArray& head);
    bool appendBody(const char* data, qsizetype size);
    State feedChunked();

    const qint64 m_maxBody;
    State m_state = State::Head;
    Failure m_failure = Failure::None;
    QByteArray m_pending;  // head or chunk framing not yet complete
    int m_status = 0;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QByteArray m_body;
    enum class Framing { Length, Chunked, UntilClose } m_framing = Framing::UntilClose;
    qint64 m_left = 0;  // of the body (Length) or of the current chunk (Chunked)
    enum class ChunkPart { Size, Data, DataEnd, Trailer } m_chunkPart = ChunkPart::Size;
};

// The body as UTF-8: decoded by the character set the Content-Type declares;
// UTF-8 (declared or not, as JSON is) passes through without a copy, and an
// unknown character set leaves the bytes as they are.
QByteArray BodyAsUtf8(QByteArray body, const QByteArray& contentType);
