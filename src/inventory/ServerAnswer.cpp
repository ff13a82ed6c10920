#include "inventory/ServerAnswer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "api/Envelope.h"

QString FormatReftime(const QDateTime& when) {
    return when.toString(QStringLiteral("MM-dd HH:mm:ss"));
}

ReftimeClock::ReftimeClock(const QDateTime& fixed)
    : m_fixed(true), m_text(FormatReftime(fixed).toStdString()) {}

const std::string& ReftimeClock::now() {
    if (m_fixed) return m_text;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    if (ms / 1000 != m_second) {
        m_second = ms / 1000;
        m_text = FormatReftime(QDateTime::fromMSecsSinceEpoch(ms)).toStdString();
    }
    return m_text;
}

namespace {

// As deep as answers may nest before they count as hostile (real ones nest a
// handful of levels); the same bound as for every other answer.
constexpr int kMaxDepth = 200;

// JSON string escaping as the program's JSON writer does it: quotes, backslashes
// and control characters; everything else, UTF-8 included, as it is.
void AppendQuoted(std::string& out, std::string_view s) {
    out += '"';
    size_t run = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(s.substr(run, i - run));
        run = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default: {
                char code[8];
                std::snprintf(code, sizeof code, "\\u%04x", unsigned(c));
                out += code;
                break;
            }
        }
    }
    out.append(s.substr(run));
    out += '"';
}

// A strict JSON reader over a UTF-8 buffer that reports what it reads to a
// handler, in order: strings as found (decoded only when they hold escapes),
// numbers as their literal text. It accepts exactly the texts the program's JSON
// parser accepts, and is several times faster, which matters at 100,000 records.
class JsonScanner {
public:
    JsonScanner(const char* begin, const char* end) : m_p(begin), m_end(end) {}

    template <class Handler>
    bool run(Handler& h);

private:
    void skipBlanks() {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')) ++m_p;
    }
    bool eat(char c) {
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }
    bool literal(const char* word, size_t n) {
        if (size_t(m_end - m_p) < n || std::memcmp(m_p, word, n) != 0) return false;
        m_p += n;
        return true;
    }
    // After the opening quote. `clean`: the text needs no escaping to be written.
    bool string(std::string_view& out, bool& clean);
    bool utf8Sequence(const char*& p) const;
    bool hex4(const char*& p, unsigned& out) const;
    bool number(std::string_view& literal, bool& integer);

    const char* m_p;
    const char* m_end;
    std::string m_scratch;
};

bool JsonScanner::utf8Sequence(const char*& p) const {
    // The well-formed sequences of RFC 3629: no overlong forms, no surrogates,
    // nothing beyond U+10FFFF.
    const auto b = [&](int i) { return static_cast<unsigned char>(p[i]); };
    const auto in = [&](int i, unsigned lo, unsigned hi) {
        return p + i < m_end && b(i) >= lo && b(i) <= hi;
    };
    const unsigned c = b(0);
    int n = 0;
    if (c >= 0xC2 && c <= 0xDF)
        n = in(1, 0x80, 0xBF) ? 2 : 0;
    else if (c == 0xE0)
        n = in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
        n = in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    else if (c == 0xED)
        n = in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 0;
    else if (c == 0xF0)
        n = in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    else if (c >= 0xF1 && c <= 0xF3)
        n = in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    else if (c == 0xF4)
        n = in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    if (n == 0) return false;
    p += n;
    return true;
}

bool JsonScanner::hex4(const char*& p, unsigned& out) const {
    if (m_end - p < 4) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = *p++;
        unsigned d;
        if (c >= '0' && c <= '9')
            d = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            d = unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            d = unsigned(c - 'A' + 10);
        else
            return false;
        out = out * 16 + d;
    }
    return true;
}

bool JsonScanner::string(std::string_view& out, bool& clean) {
    const char* p = m_p;
    const char* start = p;
    // Fast path: no escapes, so the text is its own decoded form.
    while (p < m_end) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"') {
            out = std::string_view(start, size_t(p - start));
            clean = true;
            m_p = p + 1;
            return true;
        }
        if (c == '\\') break;
        if (c < 0x20) return false;
        if (c < 0x80)
            ++p;
        else if (!utf8Sequence(p))
            return false;
    }
    if (p >= m_end) return false;
    m_scratch.assign(start, size_t(p - start));
    while (p < m_end) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"') {
            out = m_scratch;
            clean = false;
            m_p = p + 1;
            return true;
        }
        if (c < 0x20) return false;
        if (c >= 0x80) {
            const char* from = p;
            if (!utf8Sequence(p)) return false;
            m_scratch.append(from, size_t(p - from));
            continue;
        }
        ++p;
        if (c != '\\') {
            m_scratch += char(c);
            continue;
        }
        if (p >= m_end) return false;
        const char e = *p++;
        switch (e) {
            case '"':
            case '\\':
            case '/':
                m_scratch += e;
                break;
            case 'b':
                m_scratch += '\b';
                break;
            case 'f':
                m_scratch += '\f';
                break;
            case 'n':
                m_scratch += '\n';
                break;
            case 'r':
                m_scratch += '\r';
                break;
            case 't':
                m_scratch += '\t';
                break;
            case 'u': {
                unsigned cp = 0;
                if (!hex4(p, cp)) return false;
                if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // a low surrogate alone
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    unsigned low = 0;
                    if (m_end - p < 2 || p[0] != '\\' || p[1] != 'u') return false;
                    p += 2;
                    if (!hex4(p, low) || low < 0xDC00 || low > 0xDFFF) return false;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                if (cp < 0x80) {
                    m_scratch += char(cp);
                } else if (cp < 0x800) {
                    m_scratch += char(0xC0 | (cp >> 6));
                    m_scratch += char(0x80 | (cp & 0x3F));
                } else if (cp < 0x10000) {
                    m_scratch += char(0xE0 | (cp >> 12));
                    m_scratch += char(0x80 | ((cp >> 6) & 0x3F));
                    m_scratch += char(0x80 | (cp & 0x3F));
                } else {
                    m_scratch += char(0xF0 | (cp >> 18));
                    m_scratch += char(0x80 | ((cp >> 12) & 0x3F));
                    m_scratch += char(0x80 | ((cp >> 6) & 0x3F));
                    m_scratch += char(0x80 | (cp & 0x3F));
                }
                break;
            }
            default:
                return false;
        }
    }
    return false;
}

bool JsonScanner::number(std::string_view& literal, bool& integer) {
    // -? (0 | [1-9][0-9]*) (.[0-9]+)? ([eE][+-]?[0-9]+)?
    const char* p = m_p;
    const auto digit = [&] { return p < m_end && *p >= '0' && *p <= '9'; };
    if (p < m_end && *p == '-') ++p;
    if (!digit()) return false;
    if (*p == '0')
        ++p;
    else
        while (digit()) ++p;
    integer = true;
    if (p < m_end && *p == '.') {
        ++p;
        if (!digit()) return false;
        while (digit()) ++p;
        integer = false;
    }
    if (p < m_end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < m_end && (*p == '+' || *p == '-')) ++p;
        if (!digit()) return false;
        while (digit()) ++p;
        integer = false;
    }
    literal = std::string_view(m_p, size_t(p - m_p));
    m_p = p;
    return true;
}

template <class Handler>
bool JsonScanner::run(Handler& h) {
    // A byte order mark may lead the text.
    if (m_p < m_end && static_cast<unsigned char>(*m_p) == 0xEF && !literal("\xEF\xBB\xBF", 3))
        return false;
    std::vector<char> open;  // '{' or '[' for each container we are in
    std::string_view text;
    bool clean = false;
    const auto readKey = [&] {
        skipBlanks();
        if (!eat('"') || !string(text, clean) || !h.key(text, clean)) return false;
        skipBlanks();
        return eat(':');
    };
    bool wantValue = true;
    for (;;) {
        skipBlanks();
        if (wantValue) {
            if (m_p >= m_end) return false;
            const char c = *m_p;
            wantValue = false;
            if (c == '{') {
                ++m_p;
                if (!h.start_object()) return false;
                skipBlanks();
                if (eat('}')) {
                    if (!h.end_object()) return false;
                    continue;
                }
                open.push_back('{');
                if (!readKey()) return false;
                wantValue = true;
            } else if (c == '[') {
                ++m_p;
                if (!h.start_array()) return false;
                skipBlanks();
                if (eat(']')) {
                    if (!h.end_array()) return false;
                    continue;
                }
                open.push_back('[');
                wantValue = true;
            } else if (c == '"') {
                ++m_p;
                if (!string(text, clean) || !h.string(text, clean)) return false;
            } else if (c == '-' || (c >= '0' && c <= '9')) {
                bool integer = false;
                if (!number(text, integer) || !h.number(text, integer)) return false;
            } else if (c == 't') {
                if (!literal("true", 4) || !h.boolean(true)) return false;
            } else if (c == 'f') {
                if (!literal("false", 5) || !h.boolean(false)) return false;
            } else if (c == 'n') {
                if (!literal("null", 4) || !h.null()) return false;
            } else {
                return false;
            }
            continue;
        }
        if (open.empty()) return m_p == m_end;  // nothing may follow the value
        if (m_p >= m_end) return false;
        const char c = *m_p++;
        if (c == ',') {
            if (open.back() == '{' && !readKey()) return false;
            wantValue = true;
        } else if (c == '}' && open.back() == '{') {
            open.pop_back();
            if (!h.end_object()) return false;
        } else if (c == ']' && open.back() == '[') {
            open.pop_back();
            if (!h.end_array()) return false;
        } else {
            return false;
        }
    }
}

template <typename Int>
std::string Digits(Int v) {
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    return std::string(buf, end);
}

// The events of nlohmann's SAX parser over an envelope {"success":..,"msg":..}.
class AnswerReader {
public:
    enum class Want { RecordList, OneRecord };

    AnswerReader(Want want, ReftimeClock& clock, ServerTable* table)
        : m_want(want), m_clock(clock), m_table(table) {}

    bool null() { return scalar(ScalarValue::Kind::Null, "null", {}, Json()); }
    bool boolean(bool v) {
        const std::string_view text = v ? "true" : "false";
        return scalar(ScalarValue::Kind::Boolean, text, text, Json(v));
    }
    bool number(std::string_view literal, bool integer);
    bool string(std::string_view v, bool clean) {
        return scalar(ScalarValue::Kind::String, v, v, Json(), clean ? Form::Clean : Form::Escape);
    }
    bool start_object() { return open(true); }
    bool start_array() { return open(false); }
    bool end_object() { return close(true); }
    bool end_array() { return close(false); }
    bool key(std::string_view k, bool clean);

    bool isObject() const { return m_isObject; }
    bool msgOk() const { return m_msgOk; }
    Json envelope() const {
        Json e = Json::object();
        if (m_hasSuccess) e["success"] = m_success;
        return e;
    }
    QByteArray record() const { return m_record; }
    const RowFields& fields() const { return m_fields; }

private:
    enum class Member { Success, Msg, Other };

    bool inRecord() const { return m_recordDepth > 0 && m_depth >= m_recordDepth; }
    void comma() {
        const char c = m_buf.back();
        if (c != '{' && c != '[' && c != ':') m_buf += ',';
    }
    void skipContainer() { m_skipBelow = m_depth; }

    // How a value is written into the record's text: as it is (a number
    // literal, true, false, null), or as a JSON string.
    enum class Form { Literal, Clean, Escape };
    bool scalar(ScalarValue::Kind kind, std::string_view written, std::string_view value,
                Json asJson, Form form = Form::Literal);
    bool open(bool object);
    bool close(bool object);
    void beginRecord();
    void endRecord();
    void capture(ScalarValue::Kind kind, std::string_view text);

    const Want m_want;
    ReftimeClock& m_clock;
    ServerTable* m_table;

    int m_depth = 0;
    int m_skipBelow = -1;  // >= 0: inside a value being skipped, until depth is back here
    bool m_skipNext = false;
    bool m_isObject = false;
    Member m_member = Member::Other;
    bool m_hasSuccess = false;
    Json m_success;
    bool m_msgOk = false;
    bool m_inMsgList = false;

    // The record being read.
    int m_recordDepth = 0;  // depth of its members; 0 outside a record
    std::string m_buf;
    RecordProbe m_probe;
    RecordKey m_field = RecordKey::None;
    bool m_inIps = false;
    double m_float = 0;

    QByteArray m_record;
    RowFields m_fields;
};

bool AnswerReader::key(std::string_view k, bool clean) {
    if (m_skipBelow >= 0) return true;
    if (inRecord()) {
        if (m_depth == m_recordDepth) {
            // The provider's own "reftime" gives way to ours, which comes last.
            if (k == "reftime") {
                m_skipNext = true;
                return true;
            }
            m_field = RecordKeyOf(k);
        }
        comma();
        if (clean) {
            m_buf += '"';
            m_buf += k;
            m_buf += '"';
        } else {
            AppendQuoted(m_buf, k);
        }
        m_buf += ':';
        return true;
    }
    if (m_depth == 1)
        m_member = k == "success" ? Member::Success : k == "msg" ? Member::Msg : Member::Other;
    return true;
}

void AnswerReader::capture(ScalarValue::Kind kind, std::string_view text) {
    if (m_depth == m_recordDepth && m_field != RecordKey::None) {
        if (m_field == RecordKey::Ips) {
            m_probe.ipsIsArray = false;
            m_probe.ipsJoined.clear();
            return;
        }
        ScalarValue& v = m_probe[m_field];
        v.kind = kind;
        v.number = m_float;
        if (kind == ScalarValue::Kind::Float || kind == ScalarValue::Kind::Null)
            v.text.clear();
        else
            v.text = text;
    } else if (m_inIps && m_depth == m_recordDepth + 1) {
        ScalarValue element;
        element.kind = kind;
        element.number = m_float;
        if (kind != ScalarValue::Kind::Float && kind != ScalarValue::Kind::Null)
            element.text = text;
        AppendPlain(element, m_probe.ipsJoined);
    }
}

bool AnswerReader::number(std::string_view literal, bool integer) {
    // Read as the program's JSON parser reads it: a whole number that fits 64 bits
    // is an integer, anything else a double.
    const char* begin = literal.data();
    const char* end = begin + literal.size();
    if (integer) {
        if (literal[0] == '-') {
            qint64 v = 0;
            const auto r = std::from_chars(begin, end, v);
            if (r.ec == std::errc() && r.ptr == end)
                return scalar(ScalarValue::Kind::Integer, literal, Digits(v), Json(v));
        } else {
            quint64 v = 0;
            const auto r = std::from_chars(begin, end, v);
            if (r.ec == std::errc() && r.ptr == end)
                return scalar(ScalarValue::Kind::Integer, literal, Digits(v), Json(v));
        }
    }
    double v = 0;
    const auto r = std::from_chars(begin, end, v);
    if (r.ec != std::errc())
        v = std::strtod(std::string(literal).c_str(), nullptr);  // beyond range
    if (!std::isfinite(v)) return false;  // beyond every double: no number, as the parser says
    m_float = v;
    return scalar(ScalarValue::Kind::Float, literal, {}, Json(v));
}

bool AnswerReader::scalar(ScalarValue::Kind kind, std::string_view written, std::string_view value,
                          Json asJson, Form form) {
    if (m_skipBelow >= 0) return true;
    if (m_skipNext) {
        m_skipNext = false;
        return true;
    }
    if (m_depth == 0) return false;  // the answer is not an object
    if (inRecord()) {
        comma();
        if (form == Form::Literal) {
            m_buf += written;  // a number exactly as it was written
        } else if (form == Form::Clean) {
            m_buf += '"';
            m_buf += written;
            m_buf += '"';
        } else {
            AppendQuoted(m_buf, written);
        }
        capture(kind, value);
        return true;
    }
    if (m_depth == 1) {
        if (m_member == Member::Success) {
            m_hasSuccess = true;
            m_success =
                kind == ScalarValue::Kind::String ? Json(std::string(value)) : std::move(asJson);
        } else if (m_member == Member::Msg) {
            m_msgOk = false;
            if (m_table) *m_table = ServerTable();
        }
    }
    return true;
}

void AnswerReader::beginRecord() {
    m_buf.clear();
    m_buf += '{';
    for (ScalarValue& v : m_probe.values) {
        v.kind = ScalarValue::Kind::Absent;
        v.text.clear();
    }
    m_probe.ipsIsArray = false;
    m_probe.ipsJoined.clear();
    m_field = RecordKey::None;
    m_inIps = false;
    m_recordDepth = m_depth;
}

void AnswerReader::endRecord() {
    m_recordDepth = 0;
    const bool keyed = m_probe[RecordKey::ServerType].kind != ScalarValue::Kind::Absent &&
                       m_probe[RecordKey::Id].kind != ScalarValue::Kind::Absent;
    if (m_want == Want::RecordList && !keyed) return;
    const std::string& stamp = m_clock.now();
    comma();
    m_buf += "\"reftime\":\"";
    m_buf += stamp;
    m_buf += "\"}";
    ScalarValue& reftime = m_probe[RecordKey::Reftime];
    reftime.kind = ScalarValue::Kind::String;
    reftime.text = stamp;
    const RowFields fields = FieldsOf(m_probe);
    if (m_want == Want::RecordList) {
        const std::string key =
            PlainOf(m_probe[RecordKey::ServerType]) + PlainOf(m_probe[RecordKey::Id]);
        m_table->append(ServerRow(QByteArrayView(m_buf.data(), qsizetype(m_buf.size())),
                                  QByteArrayView(key.data(), qsizetype(key.size())), fields));
    } else {
        m_record = QByteArray(m_buf.data(), qsizetype(m_buf.size()));
        m_fields = fields;
    }
}

bool AnswerReader::open(bool object) {
    if (m_depth >= kMaxDepth) return false;
    if (m_skipBelow >= 0) {
        ++m_depth;
        return true;
    }
    if (m_skipNext) {
        m_skipNext = false;
        skipContainer();
        ++m_depth;
        return true;
    }
    if (m_depth == 0) {
        if (!object) return false;  // the answer is not an object
        m_isObject = true;
        ++m_depth;
        return true;
    }
    if (inRecord()) {
        comma();
        m_buf += object ? '{' : '[';
        if (m_depth == m_recordDepth && m_field != RecordKey::None) {
            if (m_field == RecordKey::Ips) {
                m_probe.ipsIsArray = !object;
                m_probe.ipsJoined.clear();
                m_inIps = !object;
            } else {
                m_probe[m_field].kind = ScalarValue::Kind::Structured;
                m_probe[m_field].text.clear();
            }
        } else if (m_inIps && m_depth == m_recordDepth + 1) {
            m_probe.ipsJoined += ',';  // an object or array in the list shows as nothing
        }
        ++m_depth;
        return true;
    }
    if (m_depth == 1) {
        if (m_member == Member::Success) {
            // Neither a number nor a text: never a success.
            m_hasSuccess = true;
            m_success = Json::object();
            skipContainer();
        } else if (m_member == Member::Msg) {
            // The last "msg" counts, as when a document is built.
            if (m_table) *m_table = ServerTable();
            m_inMsgList = false;
            const bool wanted = m_want == Want::RecordList ? !object : object;
            m_msgOk = wanted;
            if (wanted && m_want == Want::RecordList) {
                m_inMsgList = true;
            } else if (wanted) {
                ++m_depth;
                beginRecord();
                return true;
            } else {
                skipContainer();
            }
        } else {
            skipContainer();
        }
        ++m_depth;
        return true;
    }
    if (m_inMsgList && m_depth == 2 && object) {
        ++m_depth;
        beginRecord();
        return true;
    }
    skipContainer();  // an element of "msg" that is not a record
    ++m_depth;
    return true;
}

bool AnswerReader::close(bool object) {
    --m_depth;
    if (m_skipBelow >= 0) {
        if (m_depth == m_skipBelow) m_skipBelow = -1;
        return true;
    }
    if (m_recordDepth > 0) {
        if (m_depth == m_recordDepth - 1) {
            endRecord();
            return true;
        }
        m_buf += object ? '}' : ']';
        if (m_inIps && m_depth == m_recordDepth) m_inIps = false;
        return true;
    }
    if (m_inMsgList && m_depth == 1) m_inMsgList = false;
    return true;
}

bool Parse(QByteArrayView body, AnswerReader& reader) {
    JsonScanner scanner(body.data(), body.data() + body.size());
    return scanner.run(reader) && reader.isObject();
}

}  // namespace

ServerListAnswer ReadServerListAnswer(QByteArrayView body, ReftimeClock& clock) {
    ServerListAnswer answer;
    AnswerReader reader(AnswerReader::Want::RecordList, clock, &answer.table);
    answer.isObject = Parse(body, reader);
    if (!answer.isObject) {
        answer.table = ServerTable();
        return answer;
    }
    answer.succeeded = SucceededByJsonText(reader.envelope()) && reader.msgOk();
    if (!answer.succeeded)
        answer.table = ServerTable();
    else
        answer.table.buildIndexes();
    return answer;
}

ServerRecordAnswer ReadServerRecordAnswer(QByteArrayView body, ReftimeClock& clock) {
    ServerRecordAnswer answer;
    AnswerReader reader(AnswerReader::Want::OneRecord, clock, nullptr);
    answer.isObject = Parse(body, reader);
    if (!answer.isObject) return answer;
    answer.succeeded = SucceededByPlainValue(reader.envelope()) && reader.msgOk();
    if (answer.succeeded) {
        answer.record = reader.record();
        answer.fields = reader.fields();
    }
    return answer;
}
