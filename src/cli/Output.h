#pragma once

// What quorvane-cli says: results on standard output, messages on standard
// error, both UTF-8. Messages are written in Chinese, the program's source
// language, and pass through the translator so another interface language can
// follow.

#include <QByteArrayView>
#include <QCoreApplication>
#include <QString>

// The texts of quorvane-cli, for the translator: CliText::tr("...").
class CliText {
    Q_DECLARE_TR_FUNCTIONS(CliText)
};

namespace cli {

// A line on standard output / standard error (a newline is added).
void Out(const QString& line);
void Err(const QString& line);
// Bytes as they are, on standard output.
void OutRaw(QByteArrayView bytes);

// Columns a text takes in a terminal: East Asian wide characters take two.
int DisplayWidth(QByteArrayView utf8);
int TextWidth(const QString& text);
// The text followed by blanks up to `width` columns.
QByteArray PadTo(QByteArrayView utf8, int width);

}  // namespace cli
