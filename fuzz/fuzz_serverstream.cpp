// A refresh's answer fed to the streaming reader in pieces of random sizes, as a
// download delivers it, must read exactly as the same text in one piece: the
// same verdict, the same reason, the same records with the same keys. The first
// bytes of the input choose the cuts; the rest is the answer. Nothing may crash.

#include <QDateTime>

#include "FuzzCommon.h"
#include "inventory/ServerAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    if (size < 4) return 0;
    // Each cut is 1..64 bytes, from a small generator seeded by the input.
    uint32_t seed = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                    uint32_t(data[3]) << 24;
    const QByteArray body = fuzz::Bytes(data + 4, size - 4);
    static ReftimeClock clock(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));

    ServerListReader whole(clock);
    whole.feed(body.constData(), size_t(body.size()));
    const ServerListAnswer expected = whole.finish();

    ServerListReader pieces(clock);
    qsizetype at = 0;
    while (at < body.size()) {
        seed = seed * 1664525u + 1013904223u;
        const qsizetype n = qMin<qsizetype>(body.size() - at, 1 + (seed >> 26));
        if (!pieces.feed(body.constData() + at, size_t(n))) break;
        at += n;
    }
    const ServerListAnswer got = pieces.finish();

    fuzz::Require(got.isObject == expected.isObject);
    fuzz::Require(got.succeeded == expected.succeeded);
    fuzz::Require(pieces.failure() == whole.failure());
    fuzz::Require(got.table.count() == expected.table.count());
    for (int line = 0; line < got.table.count(); ++line) {
        fuzz::Require(got.table.row(line).record() == expected.table.row(line).record());
        fuzz::Require(got.table.row(line).key() == expected.table.row(line).key());
    }
    return 0;
}
