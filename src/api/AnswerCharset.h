#pragma once

// An answer's text as UTF-8, converted piece by piece as it arrives, from the
// character set its Content-Type declares. UTF-8 (declared or not, as JSON is)
// passes through untouched; an unknown character set leaves the bytes as they
// are. A sequence cut between two pieces is carried over, so a gbk or latin-1
// answer costs no more memory than a UTF-8 one.

#include <optional>

#include <QByteArray>
#include <QStringDecoder>

class AnswerCharset {
public:
    explicit AnswerCharset(const QByteArray& contentType);

    // Whether the bytes go through as they are.
    bool passesThrough() const { return !m_decoder; }
    // The UTF-8 of the next piece (call only when !passesThrough()).
    QByteArray convert(const char* data, qsizetype size);

private:
    std::optional<QStringDecoder> m_decoder;
};

// The whole body at once, for callers that hold it anyway.
QByteArray BodyAsUtf8(QByteArray body, const QByteArray& contentType);
