#include "api/JsonParse.h"

#include <string>
#include <string_view>
#include <vector>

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

// The number literals of a text, in order. The parser's callbacks give the
// values in the same order; for a text it accepts, the two lists match.
std::vector<std::string_view> NumberLiterals(const QByteArray& text) {
    std::vector<std::string_view> literals;
    const char* p = text.constData();
    const char* const end = p + text.size();
    while (p < end) {
        const char c = *p;
        if (c == '"') {
            for (++p; p < end && *p != '"'; ++p)
                if (*p == '\\' && p + 1 < end) ++p;
            ++p;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            const char* start = p;
            while (p < end && ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.' ||
                               *p == 'e' || *p == 'E'))
                ++p;
            literals.emplace_back(start, size_t(p - start));
        } else {
            ++p;
        }
    }
    return literals;
}

// Builds the document as nlohmann would, except that a number whose literal
// nlohmann would write differently keeps its literal.
class DocumentBuilder {
public:
    explicit DocumentBuilder(std::vector<std::string_view> literals)
        : m_literals(std::move(literals)) {}

    bool null() { return put(Json()); }
    bool boolean(bool v) { return put(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return number(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return number(Json(v)); }
    bool number_float(Json::number_float_t v, const std::string&) { return number(Json(v)); }
    bool string(std::string& v) { return put(Json(std::move(v))); }
    bool binary(Json::binary_t&) { return false; }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool key(std::string& k) {
        m_key = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

    Json take() { return std::move(m_root); }

private:
    bool number(Json value) {
        if (m_next >= m_literals.size()) return false;
        const std::string_view literal = m_literals[m_next++];
        const std::string written = value.dump();
        return put(literal == written ? std::move(value) : KeptNumber(literal));
    }
    // Places a value where the parser is: the root, the next element, or under the last key.
    Json* place(Json value) {
        if (m_stack.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Json& parent = *m_stack.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        // A repeated key: the last one wins, in the place of the first, as nlohmann does.
        Json& slot = parent[m_key];
        slot = std::move(value);
        return &slot;
    }
    bool put(Json value) {
        place(std::move(value));
        return true;
    }
    bool open(Json container) {
        m_stack.push_back(place(std::move(container)));
        return true;
    }
    bool close() {
        m_stack.pop_back();
        return true;
    }

    std::vector<std::string_view> m_literals;
    size_t m_next = 0;
    Json m_root;
    std::vector<Json*> m_stack;
    std::string m_key;
};

}  // namespace

bool JsonNestsTooDeep(const QByteArray& utf8) { return NestsTooDeep(utf8); }

std::optional<Json> ParseJson(const QByteArray& utf8) {
    if (NestsTooDeep(utf8)) return std::nullopt;
    return ParseCheckedJson(utf8);
}

std::optional<Json> ParseCheckedJson(const QByteArray& utf8) {
    // A NUL byte is never part of a JSON text; nlohmann would stop reading there
    // and accept what came before it.
    if (utf8.contains('\0')) return std::nullopt;
    DocumentBuilder builder(NumberLiterals(utf8));
    if (!Json::sax_parse(utf8.constBegin(), utf8.constEnd(), &builder)) return std::nullopt;
    return builder.take();
}

std::optional<Json> ParseJson(const QString& text) { return ParseJson(text.toUtf8()); }

Json ParseJsonObject(const QString& text) {
    auto value = ParseJson(text);
    if (value && value->is_object()) return std::move(*value);
    return Json::object();
}

QString CompactJson(const Json& value) { return JsonText(value); }
