#pragma once

// What quorvane-cli says: results on standard output, messages on standard
// error, both UTF-8. Messages are written in Chinese, the program's source
// language, and pass through the translator so another interface language can
// follow.

#include <cstdio>

#include <QByteArray>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QString>

// The texts of quorvane-cli, for the translator: CliText::tr("...").
class CliText {
    Q_DECLARE_TR_FUNCTIONS(CliText)
};

namespace cli {

// What a person reads can hold a server's name, a provider's text or an id
// from the command line, and a terminal obeys the control characters in them:
// ESC starts a sequence that retitles or clears the window, CR and BS move the
// cursor over what was written, BEL rings. So human output shows every control
// character (C0, DEL and C1) as an inert escape: \a \b \t \n \v \f \r and
// \e by name, the others as \x7f or \u009b. Letters, Chinese and backslashes
// stay as they are; --json and --csv carry the exact text.
QString Inert(const QString& text);
QByteArray InertUtf8(QByteArrayView utf8);

// Whether the stream is a terminal, where a person types and reads.
bool IsTerminal(std::FILE* stream);

// A line on standard output / standard error (a newline is added), made inert.
void Out(const QString& line);
void Err(const QString& line);
// The program's own text of several lines (help), each line made inert.
void OutText(const QString& text);
// A value a script takes whole (a password): exact into a pipe or a file,
// inert on a terminal, where a person reads it.
void OutValue(const QString& value);
// Bytes as they are, on standard output.
void OutRaw(QByteArrayView bytes);

// Two sentences as one line, each ended as its language ends a sentence (an
// end mark already there is kept): "甲。乙。", "One. Two."
QString JoinSentences(const QString& first, const QString& second);

// Columns a text takes in a terminal: East Asian wide characters take two.
int DisplayWidth(QByteArrayView utf8);
int TextWidth(const QString& text);
// The text followed by blanks up to `width` columns.
QByteArray PadTo(QByteArrayView utf8, int width);

}  // namespace cli
