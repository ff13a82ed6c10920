// The read kinds over any JSON an answer may hold: parsing never throws, every
// lookup of every key of every kind is total, and JSON text parses back.

#include "FuzzCommon.h"
#include "api/JsonParse.h"
#include "api/ReadKinds.h"

namespace {

void ReadAll(const Json& obj, int depth) {
    if (!obj.is_object() || depth > 4) return;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const std::string& key = it.key();
        QString text;
        double number = 0;
        qint32 integer = 0;
        TryGetText(obj, key, text);
        TryGetNumber(obj, key, number);
        TryGetInteger(obj, key, integer);
        TryGetArray(obj, key);
        PlainValueOf(obj, key);
        const QString serialised = JsonTextOf(obj, key);
        // What JSON text gives is JSON again.
        fuzz::Require(ParseJson(serialised).has_value());
        if (const Json* array = TryGetArray(obj, key)) {
            JoinedPlainValues(*array);
            for (const Json& element : *array) ReadAll(element, depth + 1);
        }
        if (const Json* inner = TryGetObject(obj, key)) ReadAll(*inner, depth + 1);
    }
    // Missing keys read as nothing.
    QString text = "x";
    fuzz::Require(!TryGetText(obj, "\x01missing", text) && text.isEmpty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const auto value = ParseJson(fuzz::Bytes(data, size));
    if (!value) return 0;
    PlainValue(*value);
    JsonText(*value);
    ReadAll(*value, 0);
    const Json object = ParseJsonObject(QString::fromUtf8(fuzz::Bytes(data, size)));
    fuzz::Require(object.is_object());
    return 0;
}
