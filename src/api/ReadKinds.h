#pragma once

// The only ways the program reads values out of the provider's envelopes and
// server records. Every function here is total: a missing key or a value of an
// unexpected type never throws, so a malformed answer cannot crash a caller.

#include <string_view>

#include <QString>

#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

// A number keeps its literal as the provider wrote it. nlohmann keeps only the
// value, so a number whose literal its writer would not give back ("9.50",
// "1E+2", "-0") is held as that literal in the one node kind a JSON text never
// produces (binary), tagged as a kept number. The read kinds below treat it as
// the number it is; JSON text writes the literal.
Json KeptNumber(std::string_view literal);
bool IsKeptNumber(const Json& value);
// A number's literal as written (a kept number's own, else nlohmann's).
std::string NumberLiteral(const Json& value);
// The value as an ordinary node: a kept number as nlohmann reads its literal,
// anything else as it is.
Json Unkept(const Json& value);

// Serialised form, compact: strings keep their quotes, numbers their literal as written.
QString JsonText(const Json& value);
// Strings without quotes, numbers in the general number format, objects and arrays empty.
QString PlainValue(const Json& value);
// Plain value of obj[key]; empty when obj is not an object or lacks the key.
QString PlainValueOf(const Json& obj, std::string_view key);
// JSON text of obj[key]; empty when obj is not an object or lacks the key.
QString JsonTextOf(const Json& obj, std::string_view key);

// Typed lookups: return whether the key was present and converted. The output
// is only meaningful when they return true (text is emptied first).
bool TryGetText(const Json& obj, std::string_view key, QString& out);
bool TryGetNumber(const Json& obj, std::string_view key, double& out);
bool TryGetInteger(const Json& obj, std::string_view key, qint32& out);
// Null when absent or not of that kind.
const Json* TryGetArray(const Json& obj, std::string_view key);
const Json* TryGetObject(const Json& obj, std::string_view key);

// The plain value of every element, each followed by "," (the last one too):
// how address lists are shown.
QString JoinedPlainValues(const Json& array);

// General number format: up to 15 significant digits, no grouping, the
// regional decimal separator (2 -> "2", 0.5 -> "0.5", 39.900000000000006 -> "39.9").
QString FormatNumber(double value);
