#include "api/JsonParse.h"

namespace {

// nlohmann serialises recursively; a hostile answer of a million brackets must not
// reach it. Real answers nest a handful of levels.
constexpr int kMaxDepth = 200;

bool NestsTooDeep(const QByteArray& text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return true;
        } else if (c == ']' || c == '}')
            --depth;
    }
    return false;
}

}  // namespace

bool JsonNestsTooDeep(const QByteArray& utf8) { return NestsTooDeep(utf8); }

std::optional<Json> ParseJson(const QByteArray& utf8) {
    if (NestsTooDeep(utf8)) return std::nullopt;
    return ParseCheckedJson(utf8);
}

std::optional<Json> ParseCheckedJson(const QByteArray& utf8) {
    Json value = Json::parse(utf8.constBegin(), utf8.constEnd(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::optional<Json> ParseJson(const QString& text) { return ParseJson(text.toUtf8()); }

Json ParseJsonObject(const QString& text) {
    auto value = ParseJson(text);
    if (value && value->is_object()) return std::move(*value);
    return Json::object();
}

QString CompactJson(const Json& value) { return JsonText(value); }
