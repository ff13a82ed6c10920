#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "api/ReadKinds.h"

// Parses text into a JSON value; nullopt when it is not valid JSON, or nests so
// deeply that working on it could exhaust the stack.
std::optional<Json> ParseJson(const QByteArray& utf8);
// Whether the text nests deeper than ParseJson accepts.
bool JsonNestsTooDeep(const QByteArray& utf8);
// ParseJson for text that JsonNestsTooDeep has already passed: it is not scanned twice.
std::optional<Json> ParseCheckedJson(const QByteArray& utf8);
std::optional<Json> ParseJson(const QString& text);
// A JSON object, or an empty object when the text is not one.
Json ParseJsonObject(const QString& text);
// Compact JSON text of a value (member order kept, no blanks).
QString CompactJson(const Json& value);
