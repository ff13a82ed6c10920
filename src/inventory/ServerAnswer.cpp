#include "inventory/ServerAnswer.h"

#include <charconv>
#include <cstdio>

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
void AppendQuoted(std::string& out, const std::string& s) {
    out += '"';
    size_t run = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(s, run, i - run);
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
    out.append(s, run, std::string::npos);
    out += '"';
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
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    enum class Want { RecordList, OneRecord };

    AnswerReader(Want want, ReftimeClock& clock, ServerTable* table)
        : m_want(want), m_clock(clock), m_table(table) {}

    bool null() { return scalar(ScalarValue::Kind::Null, "null", {}); }
    bool boolean(bool v) {
        return scalar(ScalarValue::Kind::Boolean, v ? "true" : "false",
                      v ? Json(true) : Json(false));
    }
    bool number_integer(number_integer_t v) {
        const std::string d = Digits(v);
        return scalar(ScalarValue::Kind::Integer, d, Json(v));
    }
    bool number_unsigned(number_unsigned_t v) {
        const std::string d = Digits(v);
        return scalar(ScalarValue::Kind::Integer, d, Json(v));
    }
    bool number_float(number_float_t v, const string_t& literal) {
        m_float = v;
        return scalar(ScalarValue::Kind::Float, literal, Json(v));
    }
    bool string(string_t& v) { return scalar(ScalarValue::Kind::String, v, {}, &v); }
    bool binary(binary_t&) { return false; }
    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }
    bool end_object() { return close(true); }
    bool end_array() { return close(false); }
    bool key(string_t& k);
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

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

    bool scalar(ScalarValue::Kind kind, const std::string& text, Json asJson,
                const std::string* str = nullptr);
    bool open(bool object);
    bool close(bool object);
    void beginRecord();
    void endRecord();
    void capture(ScalarValue::Kind kind, const std::string& text);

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

bool AnswerReader::key(string_t& k) {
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
        AppendQuoted(m_buf, k);
        m_buf += ':';
        return true;
    }
    if (m_depth == 1)
        m_member = k == "success" ? Member::Success : k == "msg" ? Member::Msg : Member::Other;
    return true;
}

void AnswerReader::capture(ScalarValue::Kind kind, const std::string& text) {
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

bool AnswerReader::scalar(ScalarValue::Kind kind, const std::string& text, Json asJson,
                          const std::string* str) {
    if (m_skipBelow >= 0) return true;
    if (m_skipNext) {
        m_skipNext = false;
        return true;
    }
    if (m_depth == 0) return false;  // the answer is not an object
    if (inRecord()) {
        comma();
        if (str)
            AppendQuoted(m_buf, *str);
        else
            m_buf += text;  // a number exactly as it was written
        capture(kind, text);
        return true;
    }
    if (m_depth == 1) {
        if (m_member == Member::Success) {
            m_hasSuccess = true;
            m_success = str ? Json(*str) : std::move(asJson);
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
    const char* begin = body.data();
    const char* end = begin + body.size();
    return Json::sax_parse(begin, end, &reader, nlohmann::detail::input_format_t::json, true) &&
           reader.isObject();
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
