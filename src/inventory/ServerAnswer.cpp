#include "inventory/ServerAnswer.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include <QCoreApplication>

#include "api/Envelope.h"
#include "api/JsonScanner.h"

// The byte cap (ApiMaxBodyBytes) holds about 300,000 real records; the smallest
// record the reader keeps, {"servertype":"a","id":"1"}, is a tenth of a real
// one, so the cap alone would let ten times as many rows in, each costing its
// fixed share of the table whatever its size. A few times the real number is
// room enough, and keeps the table within a small multiple of the cap.
int MaxListRows = 1000000;

QString FormatReftime(const QDateTime& when) {
    return when.toString(QStringLiteral("MM-dd HH:mm:ss"));
}

namespace {
// Milliseconds since the epoch; kWallClock when unset. Set before a worker
// starts, read when it makes its clock.
constexpr qint64 kWallClock = std::numeric_limits<qint64>::min();
std::atomic<qint64> g_fixedMs{kWallClock};
}  // namespace

ReftimeClock::ReftimeClock() {
    const qint64 fixed = g_fixedMs.load();
    if (fixed != kWallClock) {
        m_fixed = true;
        m_text = FormatReftime(QDateTime::fromMSecsSinceEpoch(fixed)).toStdString();
    }
}

ReftimeClock::ReftimeClock(const QDateTime& fixed)
    : m_fixed(true), m_text(FormatReftime(fixed).toStdString()) {}

void ReftimeClock::FixAllAt(const QDateTime& when) {
    g_fixedMs.store(when.isValid() ? when.toMSecsSinceEpoch() : kWallClock);
}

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

// Whether a valid JSON number literal is smaller than 1 in magnitude, from its
// digits and exponent alone (for literals too far out for a double).
bool BelowOne(std::string_view literal) {
    const size_t start = literal[0] == '-' ? 1 : 0;
    const size_t mantissaEnd = std::min(literal.find_first_of("eE"), literal.size());
    const size_t point = std::min(literal.find('.'), mantissaEnd);
    // The power of ten of each digit, from the first one on.
    long long power = static_cast<long long>(point - start) - 1;
    for (size_t i = start; i < mantissaEnd; ++i) {
        if (literal[i] == '.') continue;
        if (literal[i] != '0') break;
        --power;
        if (i + 1 == mantissaEnd) return true;  // zero
    }
    if (mantissaEnd == literal.size()) return power < 0;
    const char* e = literal.data() + mantissaEnd + 1;
    const char* end = literal.data() + literal.size();
    const bool negative = *e == '-';
    if (*e == '+' || *e == '-') ++e;
    long long exponent = 0;
    if (std::from_chars(e, end, exponent).ec != std::errc()) return negative;  // runaway exponent
    // An exponent near the largest integer decides alone; the sum must not wrap.
    long long magnitude = 0;
    if (negative ? __builtin_sub_overflow(power, exponent, &magnitude)
                 : __builtin_add_overflow(power, exponent, &magnitude))
        return negative;
    return magnitude < 0;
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

    bool isObject() const { return m_isObject && !m_notObject; }
    bool tooManyRows() const { return m_tooManyRows; }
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
    bool endRecord();
    void capture(ScalarValue::Kind kind, std::string_view text);

    const Want m_want;
    ReftimeClock& m_clock;
    ServerTable* m_table;

    int m_depth = 0;
    int m_skipBelow = -1;  // >= 0: inside a value being skipped, until depth is back here
    bool m_skipNext = false;
    bool m_isObject = false;
    bool m_notObject = false;
    Member m_member = Member::Other;
    bool m_hasSuccess = false;
    Json m_success;
    bool m_msgOk = false;
    bool m_inMsgList = false;
    bool m_tooManyRows = false;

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
        // A number keeps its literal: the text lookup gives it as the provider wrote it.
        if (kind == ScalarValue::Kind::Null)
            v.text.clear();
        else
            v.text = text;
    } else if (m_inIps && m_depth == m_recordDepth + 1) {
        ScalarValue element;
        element.kind = kind;
        element.number = m_float;
        if (kind != ScalarValue::Kind::Null) element.text = text;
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
                return scalar(ScalarValue::Kind::Integer, literal, literal, Json(v));
        } else {
            quint64 v = 0;
            const auto r = std::from_chars(begin, end, v);
            if (r.ec == std::errc() && r.ptr == end)
                return scalar(ScalarValue::Kind::Integer, literal, literal, Json(v));
        }
    }
    double v = 0;
    const auto r = std::from_chars(begin, end, v);
    if (r.ec == std::errc::result_out_of_range) {
        // Beyond every double: no number, as the parser says. Below the smallest
        // one: zero. Never through strtod, which reads the user's decimal point.
        if (!BelowOne(literal)) return false;
        v = literal[0] == '-' ? -0.0 : 0.0;
    } else if (r.ec != std::errc() || !std::isfinite(v)) {
        return false;
    }
    m_float = v;
    return scalar(ScalarValue::Kind::Float, literal, literal, Json(v));
}

bool AnswerReader::scalar(ScalarValue::Kind kind, std::string_view written, std::string_view value,
                          Json asJson, Form form) {
    if (m_skipBelow >= 0) return true;
    if (m_skipNext) {
        m_skipNext = false;
        return true;
    }
    if (m_depth == 0) {
        m_notObject = true;  // the answer is not an object; read on only to tell if it is JSON
        return true;
    }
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

bool AnswerReader::endRecord() {
    m_recordDepth = 0;
    const bool keyed = m_probe[RecordKey::ServerType].kind != ScalarValue::Kind::Absent &&
                       m_probe[RecordKey::Id].kind != ScalarValue::Kind::Absent;
    if (m_want == Want::RecordList && !keyed) return true;
    if (m_want == Want::RecordList && m_table->count() >= MaxListRows) {
        m_tooManyRows = true;
        return false;  // reading on would only cost memory
    }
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
    return true;
}

bool AnswerReader::open(bool object) {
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
        if (!object) {
            m_notObject = true;  // the answer is not an object; read on only to tell if it is JSON
            skipContainer();
            ++m_depth;
            return true;
        }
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
        if (m_depth == m_recordDepth - 1) return endRecord();
        m_buf += object ? '}' : ']';
        if (m_inIps && m_depth == m_recordDepth) m_inIps = false;
        return true;
    }
    if (m_inMsgList && m_depth == 1) m_inMsgList = false;
    return true;
}

// Why an answer that ended (or stopped) was no use, in the words of the failure box.
QString FailureOf(JsonScanner::Status status, const JsonScanner& scanner, const AnswerReader& reader) {
    if (reader.tooManyRows())
        return QCoreApplication::translate("Failures", "服务商的应答列出的服务器过多（超过 %1 台）")
            .arg(MaxListRows);
    if (status == JsonScanner::Status::TooDeep)
        return QCoreApplication::translate("Failures", "服务商的应答嵌套过深，无法读取");
    if (!scanner.sawText()) return QCoreApplication::translate("Failures", "服务商的应答是空的");
    if (status != JsonScanner::Status::Done)
        return QCoreApplication::translate("Failures", "服务商的应答不是 JSON");
    if (!reader.isObject())
        return QCoreApplication::translate("Failures", "服务商的应答不是 JSON 对象");
    return {};
}

}  // namespace

struct ServerListReader::Impl {
    Impl(ReftimeClock& clock) : reader(AnswerReader::Want::RecordList, clock, &answer.table) {}
    ServerListAnswer answer;
    AnswerReader reader;
    JsonScanner scanner;
    JsonScanner::Status status = JsonScanner::Status::Reading;
};

ServerListReader::ServerListReader(ReftimeClock& clock) : d(std::make_unique<Impl>(clock)) {}
ServerListReader::~ServerListReader() = default;

bool ServerListReader::feed(const char* data, size_t size) {
    d->status = d->scanner.feed(data, size, d->reader);
    return d->status == JsonScanner::Status::Reading;
}

ServerListAnswer ServerListReader::finish() {
    d->status = d->scanner.finish(d->reader);
    m_failure = FailureOf(d->status, d->scanner, d->reader);
    ServerListAnswer answer = std::move(d->answer);
    answer.isObject = m_failure.isEmpty();
    if (!answer.isObject) {
        answer.table = ServerTable();
        return answer;
    }
    answer.succeeded = SucceededByJsonText(d->reader.envelope()) && d->reader.msgOk();
    if (!answer.succeeded)
        answer.table = ServerTable();
    else
        answer.table.buildIndexes();
    return answer;
}

ServerListAnswer ReadServerListAnswer(QByteArrayView body, ReftimeClock& clock) {
    ServerListReader reader(clock);
    reader.feed(body.data(), size_t(body.size()));
    return reader.finish();
}

ServerRecordAnswer ReadServerRecordAnswer(QByteArrayView body, ReftimeClock& clock) {
    ServerRecordAnswer answer;
    AnswerReader reader(AnswerReader::Want::OneRecord, clock, nullptr);
    JsonScanner scanner;
    scanner.feed(body.data(), size_t(body.size()), reader);
    answer.isObject = FailureOf(scanner.finish(reader), scanner, reader).isEmpty();
    if (!answer.isObject) return answer;
    answer.succeeded = SucceededByPlainValue(reader.envelope()) && reader.msgOk();
    if (answer.succeeded) {
        answer.record = reader.record();
        answer.fields = reader.fields();
    }
    return answer;
}
