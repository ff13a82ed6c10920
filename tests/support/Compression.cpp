/*
 * Applies HTTP content codings to fake-provider answers: gzip and deflate through a zlib stream,
 * zstd and br through each library's one-shot call, and picks a coding from a client's
 * Accept-Encoding. zlibStream feeds a prefix and then a repeated byte in pieces of at most 1 MiB,
 * draining output 64 KiB at a time, so the gzip bomb never holds its unpacked size in memory. A
 * failed compression or an unknown coding gives an empty array.
 */
#include "Compression.h"

#include <brotli/encode.h>
#include <zlib.h>
#include <zstd.h>

namespace fake {
namespace {

// windowBits 31: a gzip wrapper; 15: a zlib wrapper (HTTP's "deflate").
QByteArray zlibStream(const QByteArray& prefix, char byte, qint64 count, int windowBits) {
    // Zeroed, so the allocator hooks are null and zlib uses its own allocator.
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    QByteArray out;
    char buffer[64 * 1024];
    // The repeated byte is compressed from one block of at most 1 MiB; with count 0 (as encode
    // calls it) the block is empty, the loop below never runs, and only the prefix is compressed.
    const QByteArray block(qMin<qint64>(count, 1 << 20), byte);
    auto pump = [&](const char* data, qsizetype size, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        z.avail_in = uInt(size);
        // A completely filled output buffer means deflate may hold more output, so it is called
        // again; a partly filled one means all input given so far was taken in.
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
    };
    pump(prefix.constData(), prefix.size(), Z_NO_FLUSH);
    // Example: count 3,000,000 goes in as 1,048,576, 1,048,576 and 902,848 bytes.
    for (qint64 left = count; left > 0; left -= block.size())
        pump(block.constData(), qsizetype(qMin<qint64>(left, block.size())), Z_NO_FLUSH);
    // Z_FINISH with no new input flushes what is pending and writes the stream's trailer.
    pump(nullptr, 0, Z_FINISH);
    deflateEnd(&z);
    return out;
}

}  // namespace

QByteArrayList supportedEncodings() { return {"zstd", "br", "gzip", "deflate"}; }

QByteArray encode(const QByteArray& body, const QByteArray& encoding) {
    if (encoding == "gzip") return zlibStream(body, 0, 0, 31);
    if (encoding == "deflate") return zlibStream(body, 0, 0, 15);
    if (encoding == "zstd") {
        // Sized for the worst case of ZSTD_compressBound, then cut to the size actually written.
        QByteArray out(qsizetype(ZSTD_compressBound(size_t(body.size()))), Qt::Uninitialized);
        const size_t n = ZSTD_compress(out.data(), size_t(out.size()), body.constData(),
                                       size_t(body.size()), 3);
        if (ZSTD_isError(n)) return {};
        out.truncate(qsizetype(n));
        return out;
    }
    if (encoding == "br") {
        // n is the output capacity going in and the compressed size coming out of
        // BrotliEncoderCompress.
        size_t n = BrotliEncoderMaxCompressedSize(size_t(body.size()));
        QByteArray out(qsizetype(n), Qt::Uninitialized);
        if (!BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, size_t(body.size()),
                                   reinterpret_cast<const uint8_t*>(body.constData()), &n,
                                   reinterpret_cast<uint8_t*>(out.data())))
            return {};
        out.truncate(qsizetype(n));
        return out;
    }
    return {};
}

QByteArray chooseEncoding(const QByteArray& acceptEncoding, const QByteArrayList& preferred) {
    QByteArrayList offered;
    for (const QByteArray& item : acceptEncoding.split(',')) {
        // Only the first parameter after the name is looked at, and only the listed spellings of a
        // zero weight refuse a coding; other weights and parameters are ignored.
        const QByteArrayList parts = item.split(';');
        const QByteArray name = parts.value(0).trimmed().toLower();
        const QByteArray q = parts.value(1).trimmed().toLower();
        if (q == "q=0" || q == "q=0.0" || q == "q=0.00" || q == "q=0.000") continue;
        offered.append(name);
    }
    // The provider's order decides, not the client's weights: "gzip;q=0, br, deflate" with the
    // supported list gives "br". A "*" entry offers nothing here.
    for (const QByteArray& encoding : preferred)
        if (offered.contains(encoding)) return encoding;
    return {};
}

QByteArray gzipBomb(const QByteArray& prefix, char byte, qint64 count) {
    return zlibStream(prefix, byte, count, 31);
}

}  // namespace fake
