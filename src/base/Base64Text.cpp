#include "base/Base64Text.h"

#include <QByteArray>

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
    return QString::fromUtf8(QByteArray::fromBase64(alphabetOnly));
}
