#pragma once

#include <QString>

// Base64 of the UTF-8 bytes, on one line whatever the length.
QString EncodeBase64Text(const QString& text);
// Lenient: every character outside the Base64 alphabet ("=", blanks, line
// breaks, anything else) is skipped before decoding; the bytes are read as UTF-8.
QString DecodeBase64Text(const QString& encoded);
