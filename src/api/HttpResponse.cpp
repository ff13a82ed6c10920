/*
 * Parses one HTTP/1.x response piece by piece. feed gathers bytes in m_pending until the blank
 * line that ends the head. parseHead then reads the status and fields, and Transfer-Encoding,
 * Content-Length or neither picks the framing for the rest. Body bytes pass through appendBody,
 * which enforces the cap, and chunked framing is a small state machine in feedChunked over
 * m_pending. A failure clears what is buffered and sticks, while finish settles a closed
 * connection; BodyAsUtf8 separately transcodes a finished body.
 */
#include "api/HttpResponse.h"

#include <limits>

#include <QString>
#include <QStringDecoder>

namespace {

// Printable ASCII except space and a few separators: "Content-Type" passes, while "Bad Name" fails
// on its space.
bool IsToken(char c) {
    return c > ' ' && c < 127 && c != ':' && c != '(' && c != ')' && c != '"' && c != ',';
}

// A non-negative decimal that fits a qint64, and nothing else.
bool ParseLength(const QByteArray& text, qint64* out) {
    // At most 18 digits: 999,999,999,999,999,999 is below the qint64 maximum of about 9.22e18, so
    // the loop cannot overflow.
    if (text.isEmpty() || text.size() > 18) return false;
    qint64 n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    *out = n;
    return true;
}

// A chunk size: hexadecimal digits, perhaps followed by extensions after ';'.
bool ParseChunkSize(QByteArray line, qint64* out) {
    const qsizetype semicolon = line.indexOf(';');
    if (semicolon >= 0) line.truncate(semicolon);
    line = line.trimmed();
    // At most 15 hex digits keeps n below 16^15 (about 1.15e18); for example "1a;ext=x" trims to
    // "1a" and gives 26.
    if (line.isEmpty() || line.size() > 15) return false;
    qint64 n = 0;
    for (char c : line) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        n = n * 16 + digit;
    }
    *out = n;
    return true;
}

}  // namespace

HttpResponseReader::HttpResponseReader(qint64 maxBodyBytes) : m_maxBody(maxBodyBytes) {}

// From here on, feed and finish just return Failed.
HttpResponseReader::State HttpResponseReader::fail(Failure failure) {
    m_state = State::Failed;
    m_failure = failure;
    m_body.clear();
    m_pending.clear();
    return m_state;
}

// A linear search in which the first of any repeated fields wins.
QByteArray HttpResponseReader::header(const QByteArray& name) const {
    for (const auto& [key, value] : m_headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

// The head comes without its final blank line. Lines split on LF with a trailing CR dropped, so
// bare-LF lines pass too.
bool HttpResponseReader::parseHead(const QByteArray& head) {
    m_headers.clear();
    const QList<QByteArray> lines = head.split('\n');
    QByteArray statusLine = lines.value(0);
    if (statusLine.endsWith('\r')) statusLine.chop(1);
    // "HTTP/1.x NNN reason"
    if (!statusLine.startsWith("HTTP/1.") || statusLine.size() < 12 || statusLine[8] != ' ')
        return false;
    // "HTTP/1.x " is 9 bytes, so the code is bytes 9 to 11: "HTTP/1.1 200 OK" gives "200", and a
    // space or nothing must follow it.
    const QByteArray code = statusLine.mid(9, 3);
    if (statusLine.size() > 12 && statusLine[12] != ' ') return false;
    qint64 status = 0;
    // ParseLength refuses signs and letters, and the range refuses a leading zero such as "099".
    if (!ParseLength(code, &status) || status < 100 || status > 999) return false;
    m_status = int(status);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r')) line.chop(1);
        if (line.isEmpty()) continue;
        const qsizetype colon = line.indexOf(':');
        // A colon at position 0 means an empty name, and a line with no colon is refused.
        if (colon <= 0) return false;
        const QByteArray name = line.left(colon);
        for (char c : name)
            if (!IsToken(c)) return false;
        m_headers.append({name, line.mid(colon + 1).trimmed()});
    }
    return true;
}

bool HttpResponseReader::appendBody(const char* data, qsizetype size) {
    const qint64 needed = m_body.size() + size;
    // The cap counts the total, so exactly m_maxBody bytes pass. With a cap of 1000 and a capacity
    // of 600, growing to 700 reserves min(1000, max(700, 1200)) = 1000.
    if (needed > m_maxBody) return false;
    // Grown by doubling, but never past the cap: an answer of unannounced length
    // then costs at most the cap, not the next power of two.
    if (needed > m_body.capacity())
        m_body.reserve(qsizetype(qMin(m_maxBody, qMax(needed, qint64(m_body.capacity()) * 2))));
    m_body.append(data, size);
    return true;
}

HttpResponseReader::State HttpResponseReader::feed(const char* data, qsizetype size) {
    // Bytes after a finished response are dropped here, and an empty piece changes nothing.
    if (m_state == State::Done || m_state == State::Failed || size <= 0) return m_state;

    if (m_state == State::Head) {
        // Searched only where the end can be new, so a head that comes a byte at
        // a time costs no more than one that comes whole.
        const qsizetype from = qMax<qsizetype>(0, m_pending.size() - 3);
        m_pending.append(data, size);
        // Starting 3 bytes back finds a terminator split across pieces, such as "\r\n\r" followed
        // by "\n".
        const qsizetype end = m_pending.indexOf("\r\n\r\n", from);
        if (end < 0) {
            // A head that never ends fails once the pending bytes pass 64 KiB.
            if (m_pending.size() > kMaxHeadBytes) return fail(Failure::TooLarge);
            return m_state;
        }
        // One large piece can hold the whole head, so the terminator's position is checked too.
        if (end > kMaxHeadBytes) return fail(Failure::TooLarge);
        if (!parseHead(m_pending.left(end))) return fail(Failure::Malformed);
        // Bytes after the blank line belong to the body or to the next head, and are fed through
        // again.
        QByteArray rest = m_pending.mid(end + 4);
        m_pending.clear();
        // An interim answer (100 Continue, ...) is followed by the real one.
        if (m_status < 200 && m_status != 101) {
            // The state stays Head, and parseHead clears the interim fields when the real head
            // arrives.
            m_status = 0;
            return rest.isEmpty() ? m_state : feed(rest.constData(), rest.size());
        }
        const QByteArray coding = header("Transfer-Encoding");
        const QByteArray length = header("Content-Length");
        // These statuses carry no body, so anything that follows is ignored.
        if (m_status == 204 || m_status == 304) {
            m_state = State::Done;
            return m_state;
        }
        // Transfer-Encoding wins over Content-Length. Only plain "chunked" is accepted, so "gzip,
        // chunked" fails.
        if (!coding.isEmpty()) {
            if (coding.trimmed().compare("chunked", Qt::CaseInsensitive) != 0)
                return fail(Failure::Malformed);
            m_framing = Framing::Chunked;
            m_chunkPart = ChunkPart::Size;
        } else if (!length.isEmpty()) {
            if (!ParseLength(length, &m_left)) return fail(Failure::Malformed);
            // Refused from the announced length, before a byte of it is read.
            if (m_left > m_maxBody) return fail(Failure::TooLarge);
            m_framing = Framing::Length;
            m_body.reserve(qsizetype(m_left));
        } else {
            m_framing = Framing::UntilClose;
        }
        m_state = State::Body;
        // A zero length completes at once, since no body byte would come to end it.
        if (m_framing == Framing::Length && m_left == 0) {
            m_state = State::Done;
            return m_state;
        }
        if (rest.isEmpty()) return m_state;
        return feed(rest.constData(), rest.size());
    }

    // The body.
    switch (m_framing) {
        case Framing::Length: {
            // With 10 bytes left and a 25-byte piece, 10 are taken and the response is done.
            const qsizetype take = qsizetype(qMin<qint64>(size, m_left));
            if (!appendBody(data, take)) return fail(Failure::TooLarge);
            m_left -= take;
            if (m_left == 0) m_state = State::Done;
            return m_state;
        }
        case Framing::UntilClose:
            if (!appendBody(data, size)) return fail(Failure::TooLarge);
            return m_state;
        case Framing::Chunked:
            // Chunk lines can be split across pieces, so the bytes wait in m_pending.
            m_pending.append(data, size);
            return feedChunked();
    }
    return m_state;
}

HttpResponseReader::State HttpResponseReader::feedChunked() {
    for (;;) {
        switch (m_chunkPart) {
            case ChunkPart::Size: {
                const qsizetype eol = m_pending.indexOf("\r\n");
                if (eol < 0) {
                    // A size line with no CRLF yet is bounded, so one that never ends fails.
                    if (m_pending.size() > 1024) return fail(Failure::Malformed);
                    return m_state;
                }
                if (!ParseChunkSize(m_pending.left(eol), &m_left)) return fail(Failure::Malformed);
                m_pending.remove(0, eol + 2);
                // Compared against the remaining room rather than a sum, so a huge size cannot
                // overflow, and it fails before any of its data is read.
                if (m_left > m_maxBody - m_body.size()) return fail(Failure::TooLarge);
                // A zero size marks the last chunk, which only trailer lines and an empty line
                // follow.
                m_chunkPart = m_left == 0 ? ChunkPart::Trailer : ChunkPart::Data;
                break;
            }
            case ChunkPart::Data: {
                if (m_pending.isEmpty()) return m_state;
                const qsizetype take = qsizetype(qMin<qint64>(m_pending.size(), m_left));
                if (!appendBody(m_pending.constData(), take)) return fail(Failure::TooLarge);
                m_pending.remove(0, take);
                m_left -= take;
                if (m_left == 0) m_chunkPart = ChunkPart::DataEnd;
                break;
            }
            case ChunkPart::DataEnd:
                if (m_pending.size() < 2) return m_state;
                // Data must be followed by exactly CRLF; anything else means the size was wrong.
                if (!m_pending.startsWith("\r\n")) return fail(Failure::Malformed);
                m_pending.remove(0, 2);
                m_chunkPart = ChunkPart::Size;
                break;
            case ChunkPart::Trailer: {
                // Trailer fields are skipped up to the empty line that ends them.
                const qsizetype eol = m_pending.indexOf("\r\n");
                if (eol < 0) {
                    // A trailer line never grows past a small bound, so this
                    // search stays cheap however the bytes arrive.
                    if (m_pending.size() > 1024) return fail(Failure::Malformed);
                    return m_state;
                }
                m_pending.remove(0, eol + 2);
                // eol 0 is the empty line that ends the trailer, and any bytes after it are
                // dropped.
                if (eol == 0) {
                    m_pending.clear();
                    m_state = State::Done;
                    return m_state;
                }
                break;
            }
        }
    }
}

HttpResponseReader::State HttpResponseReader::finish() {
    if (m_state == State::Body && m_framing == Framing::UntilClose) {
        m_state = State::Done;
        return m_state;
    }
    // A close during the head, a Length body or the chunks means the response was cut short.
    if (m_state == State::Head || m_state == State::Body) return fail(Failure::Truncated);
    return m_state;
}

QByteArray BodyAsUtf8(QByteArray body, const QByteArray& contentType) {
    const QString type = QString::fromLatin1(contentType);
    const int at = type.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    if (at < 0) return body;
    // "charset=" is 8 characters; text/html; charset="ISO-8859-1" yields ISO-8859-1 once the
    // quotes are removed.
    QString name = type.mid(at + 8).section(QLatin1Char(';'), 0, 0).trimmed();
    name.remove(QLatin1Char('"'));
    if (name.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("utf8"), Qt::CaseInsensitive) == 0)
        return body;  // the common case: no copy of a large answer
    QStringDecoder decoder(name.toLatin1().constData());
    // A name QStringDecoder does not know leaves the bytes undecoded.
    if (!decoder.isValid()) return body;
    const QString text = decoder.decode(body);
    // Freed first, so the raw body, the decoded text and the result are never all held at once.
    body.clear();
    return text.toUtf8();
}
