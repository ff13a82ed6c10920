#include "cli/Output.h"

#include <cstdio>

namespace cli {

namespace {

bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
           (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x20000 && c <= 0x3FFFD);
}

void Write(std::FILE* to, const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
}

}  // namespace

void Out(const QString& line) { Write(stdout, line); }

void Err(const QString& line) {
    std::fflush(stdout);  // what came before stays before
    Write(stderr, line);
}

void OutRaw(QByteArrayView bytes) { std::fwrite(bytes.data(), 1, size_t(bytes.size()), stdout); }

int DisplayWidth(QByteArrayView utf8) {
    int width = 0;
    for (qsizetype i = 0; i < utf8.size();) {
        const uchar c = uchar(utf8[i]);
        if (c < 0x80) {
            width += c >= 0x20 ? 1 : 0;
            ++i;
            continue;
        }
        const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        char32_t cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : c & 0x1F;
        for (int k = 1; k <= extra && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (uchar(utf8[i + k]) & 0x3F);
        // Combining marks take no column of their own.
        if (!(cp >= 0x0300 && cp <= 0x036F)) width += IsWide(cp) ? 2 : 1;
        i += 1 + extra;
    }
    return width;
}

int TextWidth(const QString& text) { return DisplayWidth(QByteArrayView(text.toUtf8())); }

QByteArray PadTo(QByteArrayView utf8, int width) {
    QByteArray padded(utf8.data(), utf8.size());
    const int missing = width - DisplayWidth(QByteArrayView(utf8));
    if (missing > 0) padded.append(QByteArray(missing, ' '));
    return padded;
}

}  // namespace cli
