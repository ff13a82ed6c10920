/*
 * Both success tests compare the envelope's "success" member with "1", each reading it a different
 * way. FailureEnvelope parses a fixed literal that is valid, so the dereference holds.
 */
#include "api/Envelope.h"

#include "api/JsonParse.h"

bool SucceededByJsonText(const Json& envelope) {
    return JsonTextOf(envelope, "success") == QLatin1String("1");
}

bool SucceededByPlainValue(const Json& envelope) {
    return PlainValueOf(envelope, "success") == QLatin1String("1");
}

Json FailureEnvelope() {
    return *ParseJson(QByteArrayLiteral(R"({"success":0,"msg":"can not connect to api"})"));
}
