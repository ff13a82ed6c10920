#pragma once

// The provider's UTF-8 as text, every character kept. QString::fromUtf8 takes a
// leading U+FEFF for a byte order mark and drops it; in an id or a key it is
// part of the value, and a row would no longer be found by it.

#include <QByteArrayView>
#include <QString>

inline QString Utf8Text(QByteArrayView utf8) {
    if (utf8.startsWith("\xEF\xBB\xBF"))
        return QChar(0xFEFF) + QString::fromUtf8(utf8.sliced(3));
    return QString::fromUtf8(utf8);
}
