#include "base/Base64Text.h"

#include <QByteArray>

#include "base/Utf8Text.h"

QString EncodeBase64Text(const QString& text) {
    return QString::fromLatin1(text.toUtf8().toBase64());
}

QString DecodeBase64Text(const QString& encoded) {
    QByteArray alphabetOnly;
    alphabetOnly.reserve(encoded.size());
    for (QChar c : encoded) {
        const char16_t u = c.unicode();
        const bool inAlphabet = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                                (u >= '0' && u <= '9') || u == '+' || u == '/';
        if (inAlphabet) alphabetOnly.append(char(u));
    }
    // As stored: a credential that begins with U+FEFF keeps it (QString::fromUtf8
    // would take it for a byte order mark and drop it).
    return Utf8Text(QByteArray::fromBase64(alphabetOnly));
}
