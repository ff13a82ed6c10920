#include "api/AnswerCharset.h"

#include <QString>

AnswerCharset::AnswerCharset(const QByteArray& contentType) {
    const QString type = QString::fromLatin1(contentType);
    const int at = type.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    if (at < 0) return;
    QString name = type.mid(at + 8).section(QLatin1Char(';'), 0, 0).trimmed();
    name.remove(QLatin1Char('"'));
    if (name.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("utf8"), Qt::CaseInsensitive) == 0)
        return;  // the common case: no copy of a large answer
    QStringDecoder decoder(name.toLatin1().constData());
    if (decoder.isValid()) m_decoder.emplace(std::move(decoder));
}

QByteArray AnswerCharset::convert(const char* data, qsizetype size) {
    // The decoder keeps a sequence cut at the end of a piece for the next one.
    const QString text = m_decoder->decode(QByteArrayView(data, size));
    return text.toUtf8();
}

QByteArray BodyAsUtf8(QByteArray body, const QByteArray& contentType) {
    AnswerCharset charset(contentType);
    if (charset.passesThrough()) return body;
    QByteArray utf8 = charset.convert(body.constData(), body.size());
    return utf8;
}
