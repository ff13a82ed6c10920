// A refresh's answer through the one-pass reader the list is built from, checked
// against the JSON parser: the reader never takes as an object what the parser
// refuses, and takes every object the parser takes, except text after a NUL byte
// (the parser stops reading at one; the reader refuses it, the stricter verdict).
// Every record it keeps parses back as a JSON object with "reftime" last.
// Nothing may crash.

#include <QDateTime>

#include "FuzzCommon.h"
#include "api/JsonParse.h"
#include "inventory/ServerAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const QByteArray body = fuzz::Bytes(data, size);
    static ReftimeClock clock(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));

    const auto parsed = ParseJson(body);
    const bool isObject = parsed && parsed->is_object();

    const bool hasNul = body.contains('\0');
    const auto agrees = [&](bool readerSaysObject) {
        return hasNul ? (!readerSaysObject || isObject) : readerSaysObject == isObject;
    };

    const ServerListAnswer all = ReadServerListAnswer(body, clock);
    fuzz::Require(agrees(all.isObject));
    for (int line = 0; line < all.table.count(); ++line) {
        const QByteArrayView text = all.table.row(line).record();
        const auto record = ParseJson(text.toByteArray());
        fuzz::Require(record && record->is_object() && !record->empty());
        fuzz::Require((--record->end()).key() == "reftime");
    }

    const ServerRecordAnswer one = ReadServerRecordAnswer(body, clock);
    fuzz::Require(agrees(one.isObject));
    if (one.succeeded) {
        const auto record = ParseJson(one.record);
        fuzz::Require(record && record->is_object());
    }
    return 0;
}
