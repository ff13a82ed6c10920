/*
 * Reads typed values out of nlohmann ordered_json nodes without throwing, and carries numbers
 * whose literal must survive as binary nodes tagged with a fixed subtype. KeptNumber builds such a
 * node and Unkept turns it back into an ordinary number. The readers call Unkept before they look
 * at the type, so a kept literal behaves as the number it spells. JsonText writes the tree with
 * its own walk, so kept literals come out as written rather than in nlohmann's binary form, and
 * all text reaches Qt through Utf8Text.
 */
#include "api/ReadKinds.h"

#include <cmath>
#include <limits>

#include <QLocale>

#include "base/Utf8Text.h"

namespace {

QString Utf8(const std::string& s) { return Utf8Text(QByteArrayView(s.data(), qsizetype(s.size()))); }

// Null for a non-object as well as for a missing key, which is what lets every lookup below accept
// any node.
const Json* Member(const Json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

constexpr std::uint64_t kKeptNumber = 0x4e554d;  // "NUM"

void AppendJsonText(const Json& v, std::string& out) {
    switch (v.type()) {
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (!first) out += ',';
                first = false;
                // Keys go through a one-element dump to get JSON quoting and escapes; invalid
                // UTF-8 is replaced rather than thrown.
                out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace);
                out += ':';
                AppendJsonText(*it, out);
            }
            out += '}';
            break;
        }
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (const Json& element : v) {
                if (!first) out += ',';
                first = false;
                AppendJsonText(element, out);
            }
            out += ']';
            break;
        }
        // Any binary node is written as its bytes, unquoted, which for a kept number is its
        // literal, so 9.50 stays 9.50.
        case Json::value_t::binary:
            out += NumberLiteral(v);
            break;
        default:
            out += v.dump(-1, ' ', false, Json::error_handler_t::replace);
            break;
    }
}

// An optional sign, digits, and at most one point with digits on at least one side.
bool IsPlainDecimal(const std::string& text) {
    // Examples: "-12.5", "7." and ".5" pass; ".", "+", "" and "1e5" fail, the first three because
    // they have no digit.
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

}  // namespace

QString FormatNumber(double value) {
    if (std::isnan(value) || std::isinf(value)) return QString::number(value);
    QString text = QString::number(value, 'g', 15);
    // 'g' may switch to an exponent; 1e20 gives "1e+20", which upper-casing turns into "1E+20".
    if (text.contains(QLatin1Char('e'))) text = text.toUpper();
    const QString point = QLocale().decimalPoint();
    // With a comma as the regional separator, 0.5 becomes "0,5".
    if (point != QLatin1String(".")) text.replace(QLatin1Char('.'), point);
    return text;
}

Json KeptNumber(std::string_view literal) {
    return Json::binary(Json::binary_t::container_type(literal.begin(), literal.end()), kKeptNumber);
}

bool IsKeptNumber(const Json& value) {
    return value.is_binary() && value.get_binary().has_subtype() &&
           value.get_binary().subtype() == kKeptNumber;
}

std::string NumberLiteral(const Json& value) {
    if (value.is_binary()) {
        const auto& bytes = value.get_binary();
        return std::string(bytes.begin(), bytes.end());
    }
    return value.dump();
}

Json Unkept(const Json& value) {
    if (!IsKeptNumber(value)) return value;
    // A kept literal came out of the parser as a number, so it reads back as one.
    Json number = Json::parse(NumberLiteral(value), nullptr, false);
    // The parse does not throw; a literal that fails to parse, or parses to something other than a
    // number, becomes null.
    return number.is_number() ? number : Json();
}

QString JsonText(const Json& value) {
    // A value that cannot be serialised (never produced by our parser) reads as empty.
    try {
        std::string out;
        AppendJsonText(value, out);
        return Utf8(out);
    } catch (const Json::exception&) {
        return {};
    }
}

QString PlainValue(const Json& value) {
    // A kept "1E+2" unkeeps to the float 100 and so shows as "100".
    if (IsKeptNumber(value)) return PlainValue(Unkept(value));
    switch (value.type()) {
        case Json::value_t::string:
            return Utf8(value.get_ref<const std::string&>());
        case Json::value_t::number_integer:
            return QString::number(value.get<qint64>());
        case Json::value_t::number_unsigned:
            return QString::number(value.get<quint64>());
        case Json::value_t::number_float:
            return FormatNumber(value.get<double>());
        case Json::value_t::boolean:
            return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
        case Json::value_t::null:
            return QStringLiteral("null");
        default:
            return {};
    }
}

QString JoinedPlainValues(const Json& array) {
    QString joined;
    if (array.is_array())
        for (const Json& element : array) joined += PlainValue(element) + QLatin1Char(',');
    return joined;
}

QString PlainValueOf(const Json& obj, std::string_view key) {
    const Json* v = Member(obj, key);
    return v ? PlainValue(*v) : QString();
}

QString JsonTextOf(const Json& obj, std::string_view key) {
    const Json* v = Member(obj, key);
    // A missing key gives an empty string, while a present empty string gives two quote
    // characters.
    return v ? JsonText(*v) : QString();
}

bool TryGetText(const Json& obj, std::string_view key, QString& out) {
    out.clear();
    const Json* v = Member(obj, key);
    if (!v) return false;
    switch (v->type()) {
        case Json::value_t::string:
            out = Utf8(v->get_ref<const std::string&>());
            return true;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            // Plain numbers come out as nlohmann writes them; kept ones come out as their stored
            // literal.
            out = Utf8(NumberLiteral(*v));
            return true;
        case Json::value_t::binary:
            // A binary node without the kept-number tag is not text.
            if (!IsKeptNumber(*v)) return false;
            out = Utf8(NumberLiteral(*v));
            return true;
        case Json::value_t::boolean:
            out = v->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
            return true;
        case Json::value_t::null:
            // Null counts as present, with out left empty.
            return true;
        default:
            return false;
    }
}

bool TryGetNumber(const Json& obj, std::string_view key, double& out) {
    const Json* v = Member(obj, key);
    if (!v) return false;
    Json unkept;
    // The converted node lives in the local unkept, so v stays valid for the rest of the function.
    if (IsKeptNumber(*v)) v = &(unkept = Unkept(*v));
    if (v->is_number()) {
        out = v->get<double>();
        return true;
    }
    if (v->is_boolean()) {
        out = v->get<bool>() ? 1 : 0;
        return true;
    }
    if (v->is_string()) {
        const std::string& text = v->get_ref<const std::string&>();
        // A plain decimal with a point: no group separators ("1,024"), no
        // exponent, no blanks, no "inf" or "nan", which a general number
        // reader would take.
        if (!IsPlainDecimal(text)) return false;
        bool ok = false;
        // The C locale fixes the decimal point as '.', whatever the user's region.
        const double d =
            QLocale::c().toDouble(QLatin1String(text.data(), qsizetype(text.size())), &ok);
        // A result that is not finite is refused.
        if (ok && std::isfinite(d)) {
            out = d;
            return true;
        }
        return false;
    }
    return false;
}

bool TryGetInteger(const Json& obj, std::string_view key, qint32& out) {
    const Json* v = Member(obj, key);
    if (!v) return false;
    Json unkept;
    if (IsKeptNumber(*v)) v = &(unkept = Unkept(*v));
    constexpr qint64 lo = std::numeric_limits<qint32>::min();
    constexpr qint64 hi = std::numeric_limits<qint32>::max();
    // nlohmann stores non-negative integers as unsigned and reports them as integers too, so the
    // signed branch must exclude them.
    if (v->is_number_integer() && !v->is_number_unsigned()) {
        const qint64 n = v->get<qint64>();
        if (n < lo || n > hi) return false;
        out = qint32(n);
        return true;
    }
    if (v->is_number_unsigned()) {
        const quint64 n = v->get<quint64>();
        // Only the upper bound applies to unsigned values; 3000000000 exceeds 2147483647 and is
        // refused.
        if (n > quint64(hi)) return false;
        out = qint32(n);
        return true;
    }
    if (v->is_boolean()) {
        out = v->get<bool>() ? 1 : 0;
        return true;
    }
    if (v->is_string()) {
        bool ok = false;
        // Base 10 only, so "0x10" fails, and a string such as "4.0" fails too.
        const qint32 n = Utf8(v->get_ref<const std::string&>()).toInt(&ok, 10);
        if (ok) out = n;
        return ok;
    }
    return false;  // floats (4.0, 4.5) are not whole numbers here
}

const Json* TryGetArray(const Json& obj, std::string_view key) {
    const Json* v = Member(obj, key);
    return v && v->is_array() ? v : nullptr;
}

const Json* TryGetObject(const Json& obj, std::string_view key) {
    const Json* v = Member(obj, key);
    return v && v->is_object() ? v : nullptr;
}
