// An answer from the wire: the HTTP response reader fed the bytes in pieces of
// any size, the body decoded by its declared character set, parsed, and the
// envelope tested for success as each action does. Nothing may crash, and the
// reader never keeps more body than it was allowed.

#include "FuzzCommon.h"
#include "api/Envelope.h"
#include "api/HttpResponse.h"
#include "api/JsonParse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    if (size < 2) return 0;
    // The first byte chooses the cap, the second the size of the pieces.
    const qint64 cap = 64 + (qint64(data[0]) << 6);
    const size_t piece = 1 + data[1] % 97;
    data += 2;
    size -= 2;

    HttpResponseReader reader(cap);
    for (size_t at = 0; at < size; at += piece) {
        reader.feed(reinterpret_cast<const char*>(data + at), qsizetype(qMin(piece, size - at)));
        fuzz::Require(reader.bodySize() <= cap);
    }
    reader.finish();
    if (reader.state() != HttpResponseReader::State::Done) return 0;
    fuzz::Require(reader.status() >= 100 && reader.status() <= 999);
    const QByteArray body = BodyAsUtf8(reader.takeBody(), reader.header("Content-Type"));
    const auto envelope = ParseJson(body);
    if (!envelope || !envelope->is_object()) return 0;
    SucceededByJsonText(*envelope);
    SucceededByPlainValue(*envelope);
    return 0;
}
