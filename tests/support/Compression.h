#pragma once

// Content codings as a web server applies them: gzip, deflate (zlib-wrapped, as
// HTTP means it), br and zstd. For the fake provider, so that the client's
// decoding is tried against real compressed answers.

#include <QByteArray>
#include <QByteArrayList>

namespace fake {

// The codings this provider can apply, in its order of preference.
QByteArrayList supportedEncodings();
// The body in that coding; empty for an unknown one.
QByteArray encode(const QByteArray& body, const QByteArray& encoding);
// The first coding of `preferred` that the client's Accept-Encoding offers
// (a q=0 entry counts as refused); empty when none.
QByteArray chooseEncoding(const QByteArray& acceptEncoding, const QByteArrayList& preferred);
// gzip of `count` copies of `byte` after `prefix`, made piece by piece: a small
// answer that unpacks into a huge one, without ever holding the huge one.
QByteArray gzipBomb(const QByteArray& prefix, char byte, qint64 count);

}  // namespace fake
