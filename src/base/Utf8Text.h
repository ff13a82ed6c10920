#pragma once

// The provider's UTF-8 as text, every character kept. QString::fromUtf8 takes a
// leading U+FEFF for a byte order mark and drops it; in an id or a key it is
// part of the value, and a row would no longer be found by it.

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

inline QString Utf8Text(QByteArrayView utf8) {
    // Every leading U+FEFF is kept, a second one too (fromUtf8 would drop each
    // first one it meets).
    if (utf8.startsWith("\xEF\xBB\xBF"))
        return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom)(utf8);
    return QString::fromUtf8(utf8);
}
