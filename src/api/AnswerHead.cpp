#include "api/AnswerHead.h"

#include <QList>

namespace {

bool SameName(const QByteArray& name, const char* wanted) {
    return name.trimmed().compare(wanted, Qt::CaseInsensitive) == 0;
}

}  // namespace

bool AnswerHead::endsWithConnection() const {
    return m_ended && m_http1 && m_length < 0 && !m_chunked && m_status != 204 && m_status != 304;
}

AnswerHead::Fault AnswerHead::take(QByteArrayView raw) {
    m_justEnded = false;
    m_bytes += raw.size();
    if (m_bytes > kMaxBytes) return Fault::TooLarge;
    if (m_ended) return Fault::None;  // trailers after a chunked body
    const QByteArray line = raw.toByteArray().trimmed();
    if (line.startsWith("HTTP/")) {
        // A new answer begins (the real one after an interim 1xx).
        const qsizetype blank = line.indexOf(' ');
        m_status = blank > 0 ? line.mid(blank + 1, 3).toInt() : 0;
        m_http1 = line.startsWith("HTTP/1.");
        m_contentType.clear();
        m_length = -1;
        m_chunked = false;
        return Fault::None;
    }
    if (line.isEmpty()) {
        if (m_status >= 100 && m_status < 200) {
            if (++m_interim > kMaxInterim) return Fault::TooManyInterim;
            return Fault::None;
        }
        m_ended = m_justEnded = true;
        return Fault::None;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) return Fault::None;
    const QByteArray name = line.left(colon);
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (SameName(name, "content-type")) {
        m_contentType = value;
    } else if (SameName(name, "transfer-encoding")) {
        m_chunked = value.toLower().contains("chunked");
    } else if (SameName(name, "content-length")) {
        // Several lengths (in one line or several) must all agree: which one
        // to believe is exactly what an attacker splitting answers would choose.
        for (const QByteArray& part : value.split(',')) {
            bool ok = false;
            const qint64 length = part.trimmed().toLongLong(&ok);
            if (!ok) continue;  // libcurl refuses what is not a number
            if (m_length >= 0 && length != m_length) return Fault::ConflictingLength;
            m_length = length;
        }
    }
    return Fault::None;
}
