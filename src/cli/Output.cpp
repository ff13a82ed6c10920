/*
 * Writes the program's text as UTF-8 lines to standard output and standard error, escaping control
 * characters in human output so a terminal does not act on them. Out, Err and OutText run text
 * through Inert, OutValue escapes only on a terminal, and OutRaw writes bytes untouched.
 * DisplayWidth decodes UTF-8 by hand to count terminal columns, and TextWidth and PadTo build on
 * it to align tables.
 */
#include "cli/Output.h"

#include <cstdio>

#include <QStringList>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace cli {

namespace {

// Code points in these ranges count as two columns. Every other code point counts as one.
bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
           (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x20000 && c <= 0x3FFFD);
}

// Checked per UTF-16 unit. Surrogate halves lie outside these ranges and are never taken for
// controls.
bool IsControl(char16_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

// fwrite without a flush. Err flushes standard output itself so the two streams keep their order.
void Write(std::FILE* to, const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
}

}  // namespace

bool IsTerminal(std::FILE* stream) {
#ifdef _WIN32
    return _isatty(_fileno(stream));
#else
    return isatty(fileno(stream));
#endif
}

QString Inert(const QString& text) {
    // Finds the first control character. Text without one is returned as it is, with no copy
    // built.
    qsizetype first = 0;
    while (first < text.size() && !IsControl(text[first].unicode())) ++first;
    if (first == text.size()) return text;
    QString shown = text.first(first);
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!IsControl(c)) {
            shown += text[i];
            continue;
        }
        // Two characters per name, so control c between 0x07 and 0x0D starts at offset 2*(c-0x07).
        // For example, 0x0A gives offset 6, which is \n.
        static constexpr char kNamed[] = "\\a\\b\\t\\n\\v\\f\\r";  // 0x07 to 0x0D
        if (c >= 0x07 && c <= 0x0D)
            shown += QLatin1String(kNamed + 2 * (c - 0x07), 2);
        else if (c == 0x1B)
            shown += QLatin1String("\\e");
        else if (c < 0x80)
            shown += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
        else
            shown += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
    }
    return shown;
}

QByteArray InertUtf8(QByteArrayView utf8) {
    bool plain = true;
    // The input is copied unchanged only when every byte lies between 0x20 and 0x7E. A byte of
    // 0x80 or above fails the test even where char is signed.
    for (char c : utf8) plain = plain && c >= 0x20 && c < 0x7F;
    // Anything beyond printable ASCII goes through the text: C1 characters are
    // two bytes in UTF-8, and a malformed sequence comes out as U+FFFD.
    return plain ? utf8.toByteArray() : Inert(QString::fromUtf8(utf8)).toUtf8();
}

void Out(const QString& line) { Write(stdout, Inert(line)); }

void Err(const QString& line) {
    std::fflush(stdout);  // what came before stays before
    Write(stderr, Inert(line));
}

void OutText(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) line = Inert(line);
    // Escaping each line separately keeps the help's own line breaks, which Inert would otherwise
    // show as \n.
    Write(stdout, lines.join(QLatin1Char('\n')));
}

void OutValue(const QString& value) { Write(stdout, IsTerminal(stdout) ? Inert(value) : value); }

namespace {

// Appends the translated end mark unless the sentence already ends with one of the listed Chinese
// or ASCII marks. An empty sentence gets the mark alone.
QString Ended(const QString& sentence) {
    static const QString kEndMarks = QStringLiteral("。！？.!?");
    if (!sentence.isEmpty() && kEndMarks.contains(sentence.back())) return sentence;
    return CliText::tr("%1。", "a sentence with its end mark").arg(sentence);
}

}  // namespace

QString JoinSentences(const QString& first, const QString& second) {
    return CliText::tr("%1%2", "two sentences, one after the other").arg(Ended(first), Ended(second));
}

void OutRaw(QByteArrayView bytes) { std::fwrite(bytes.data(), 1, size_t(bytes.size()), stdout); }

int DisplayWidth(QByteArrayView utf8) {
    int width = 0;
    for (qsizetype i = 0; i < utf8.size();) {
        const uchar c = uchar(utf8[i]);
        if (c < 0x80) {
            // ASCII controls take no column, and printable ASCII takes one.
            width += c >= 0x20 ? 1 : 0;
            ++i;
            continue;
        }
        // The lead byte gives the sequence length: 0xF0 and above is four bytes, 0xE0 three, 0xC0
        // two. For example, E4 B8 AD decodes to U+4E2D, a wide character worth 2 columns. A stray
        // continuation byte counts as one column on its own.
        const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        char32_t cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : c & 0x1F;
        // A sequence cut off at the end is decoded from the bytes present. i then steps past the
        // declared length, which ends the loop.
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
    // Text already as wide as width or wider is returned unchanged and never cut.
    const int missing = width - DisplayWidth(QByteArrayView(utf8));
    if (missing > 0) padded.append(QByteArray(missing, ' '));
    return padded;
}

}  // namespace cli
