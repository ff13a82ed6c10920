#pragma once

// The head of an answer, read line by line as libcurl hands the lines over:
// its status, its Content-Type, and whether it is a head this program reads
// at all. A provider's head is a dozen short lines; one that runs on (a flood
// of lines or of interim 1xx answers) or contradicts itself about its length
// ends the answer, each with its own reason.

#include <QByteArray>
#include <QByteArrayView>

class AnswerHead {
public:
    enum class Fault { None, TooLarge, TooManyInterim, ConflictingLength };

    // All header lines of an exchange together, interim answers included.
    static constexpr qsizetype kMaxBytes = 64 * 1024;
    // Interim answers (100 Continue, 103 Early Hints) before the real one.
    static constexpr int kMaxInterim = 8;

    // One line as libcurl hands it over, line end included. Returns the fault
    // that ends the answer, None to read on.
    Fault take(QByteArrayView line);
    // Whether the line just taken ended the head of the real (non-1xx) answer.
    bool justEnded() const { return m_justEnded; }
    // Whether the real answer's head has ended.
    bool ended() const { return m_ended; }
    const QByteArray& contentType() const { return m_contentType; }
    // Whether the real answer's body runs to the end of the connection: HTTP/1
    // with neither a length nor chunks, so only the end of TLS tells a whole
    // body from a cut one.
    bool endsWithConnection() const;

private:
    qsizetype m_bytes = 0;
    int m_interim = 0;
    int m_status = 0;
    bool m_justEnded = false;
    bool m_ended = false;
    qint64 m_length = -1;
    bool m_http1 = false;
    bool m_chunked = false;
    QByteArray m_contentType;
};
