/*
 * Turns one JSON server record into the texts of a list row. ProbeOf walks the record's members
 * once, maps each known member name to a RecordKey and keeps one ScalarValue per key, joining an
 * "ips" array into a single string. FieldsOf then picks the group whose type code equals the
 * record's plain "servertype" value and reads that group's status, name and address members from
 * the probe. The group table ties each type code to its header caption, to the member holding its
 * status and the text that counts as online, and to its name and address members.
 */
#include "inventory/RecordFields.h"

#include <QCoreApplication>

#include "base/StatusKinds.h"

namespace {

struct GroupKeys {
    const char* type;
    const char* header;
    RecordKey status;
    const char* online;
    RecordKey name;
    RecordKey address;  // RecordKey::Ips: the address list, joined
};

// Indexed by group number, so its order must follow ServerGroup. Group 0 counts status "1" as
// online, so an integer active written as 1 or the string "1" both mean running, while a boolean
// true gives the text "true" and counts as stopped.
constexpr std::array<GroupKeys, kGroupCount> kGroups = {{
    {"ds1", QT_TRANSLATE_NOOP("ServerList", "独立服务器"), RecordKey::Active, "1", RecordKey::Name,
     RecordKey::IpAddress},
    {"vs1", QT_TRANSLATE_NOOP("ServerList", "云服务器--美西"), RecordKey::Status, "online",
     RecordKey::Hostname, RecordKey::Ips},
    {"vs2", QT_TRANSLATE_NOOP("ServerList", "云服务器--全球"), RecordKey::ServerState, "ok",
     RecordKey::Label, RecordKey::MainIp},
    {"vs3", QT_TRANSLATE_NOOP("ServerList", "VPS"), RecordKey::Vmstat, "online",
     RecordKey::Hostname, RecordKey::IpAddress},
}};

std::string Utf8(const QString& s) {
    const QByteArray bytes = s.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// A value for which IsKeptNumber holds is unwrapped with Unkept so the switch sees its JSON type.
// The text of integers and floats still comes from the kept value through NumberLiteral, and only
// floats also store the parsed double. Arrays and objects become Structured with no text.
ScalarValue ScalarOf(const Json& kept) {
    ScalarValue s;
    Json unkept;
    // unkept is declared outside the conditional so that the reference v stays valid through the
    // switch.
    const Json& v = IsKeptNumber(kept) ? (unkept = Unkept(kept)) : kept;
    switch (v.type()) {
        case Json::value_t::string:
            s.kind = ScalarValue::Kind::String;
            s.text = v.get_ref<const std::string&>();
            break;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            s.kind = ScalarValue::Kind::Integer;
            s.text = NumberLiteral(kept);
            break;
        case Json::value_t::number_float:
            s.kind = ScalarValue::Kind::Float;
            s.text = NumberLiteral(kept);
            s.number = v.get<double>();
            break;
        case Json::value_t::boolean:
            s.kind = ScalarValue::Kind::Boolean;
            s.text = v.get<bool>() ? "true" : "false";
            break;
        case Json::value_t::null:
            s.kind = ScalarValue::Kind::Null;
            break;
        default:
            s.kind = ScalarValue::Kind::Structured;
            break;
    }
    return s;
}

}  // namespace

// Any group outside 0-3, GroupNone (-1) included, gives an empty result instead of indexing past
// the table.
QString ServerTypeOfGroup(int group) {
    if (group < 0 || group >= kGroupCount) return {};
    return QLatin1String(kGroups[size_t(group)].type);
}

const char* GroupHeaderSource(int group) {
    if (group < 0 || group >= kGroupCount) return "";
    return kGroups[size_t(group)].header;
}

QString GroupHeaderText(int group) {
    if (group < 0 || group >= kGroupCount) return {};
    return QCoreApplication::translate("ServerList", kGroups[size_t(group)].header);
}

// Matching is exact and case-sensitive. Any other name, such as "Name", gives None and is skipped
// by ProbeOf.
RecordKey RecordKeyOf(std::string_view n) {
    // By length first: this runs for every member of every record of an answer.
    switch (n.size()) {
        case 2:
            if (n == "id") return RecordKey::Id;
            break;
        case 3:
            if (n == "ips") return RecordKey::Ips;
            break;
        case 4:
            if (n == "name") return RecordKey::Name;
            break;
        case 5:
            if (n == "label") return RecordKey::Label;
            break;
        case 6:
            if (n == "active") return RecordKey::Active;
            if (n == "status") return RecordKey::Status;
            if (n == "vmstat") return RecordKey::Vmstat;
            break;
        case 7:
            if (n == "main_ip") return RecordKey::MainIp;
            if (n == "reftime") return RecordKey::Reftime;
            break;
        case 8:
            if (n == "hostname") return RecordKey::Hostname;
            break;
        case 9:
            if (n == "ipaddress") return RecordKey::IpAddress;
            break;
        case 10:
            if (n == "servertype") return RecordKey::ServerType;
            break;
        case 12:
            if (n == "server_state") return RecordKey::ServerState;
            break;
        default:
            break;
    }
    return RecordKey::None;
}

RecordProbe ProbeOf(const Json& record) {
    RecordProbe probe;
    if (!record.is_object()) return probe;
    for (auto it = record.begin(); it != record.end(); ++it) {
        const RecordKey k = RecordKeyOf(it.key());
        if (k == RecordKey::None) continue;
        if (k == RecordKey::Ips) {
            probe.ipsIsArray = it->is_array();
            probe.ipsJoined.clear();
            if (probe.ipsIsArray)
                for (const Json& element : *it) AppendPlain(ScalarOf(element), probe.ipsJoined);
            continue;
        }
        probe[k] = ScalarOf(*it);
    }
    return probe;
}

// Returns false with out empty for Absent and Structured, so callers keep their default text. Null
// succeeds with an empty text. An integer keeps its literal, so "-0" stays "-0" here, unlike in
// AppendPlain.
bool TextOf(const ScalarValue& v, std::string& out) {
    out.clear();
    switch (v.kind) {
        case ScalarValue::Kind::String:
        case ScalarValue::Kind::Integer:
        case ScalarValue::Kind::Boolean:
            out = v.text;
            return true;
        case ScalarValue::Kind::Float:
            // A reader that has only the value writes it as the parser would.
            out = v.text.empty() ? Json(v.number).dump() : v.text;
            return true;
        case ScalarValue::Kind::Null:
            return true;
        default:
            return false;
    }
}

// Every call appends the comma, even for Absent or Structured values that add nothing else. Floats
// are rewritten from the double through FormatNumber rather than taken from their literal.
void AppendPlain(const ScalarValue& v, std::string& out) {
    switch (v.kind) {
        case ScalarValue::Kind::Integer:
            // A whole number's value: "-0" is 0.
            out += v.text == "-0" ? std::string("0") : v.text;
            break;
        case ScalarValue::Kind::String:
        case ScalarValue::Kind::Boolean:
            out += v.text;
            break;
        case ScalarValue::Kind::Float:
            out += Utf8(FormatNumber(v.number));
            break;
        case ScalarValue::Kind::Null:
            out += "null";
            break;
        default:
            break;
    }
    out += ',';
}

// AppendPlain always appends at least ',', so out is never empty when pop_back runs. An Absent
// value gives "".
std::string PlainOf(const ScalarValue& v) {
    std::string out;
    AppendPlain(v, out);
    out.pop_back();
    return out;
}

// When servertype matches no group, the row keeps group -1 and image -1, and only plainId is set.
// A status text equal to the group's online value gives StatusRunning, any other readable value
// gives StatusStopped, and Absent or Structured gives StatusUnknown. Example: a vs1 record whose
// status is "offline" is stopped.
RowFields FieldsOf(const RecordProbe& probe) {
    RowFields f;
    f.plainId = PlainOf(probe[RecordKey::Id]);
    const std::string type = PlainOf(probe[RecordKey::ServerType]);
    for (int g = 0; g < kGroupCount; ++g) {
        const GroupKeys& k = kGroups[size_t(g)];
        if (type != k.type) continue;
        f.group = g;
        f.image = StatusUnknown;
        std::string state;
        if (TextOf(probe[k.status], state))
            f.image = state == k.online ? StatusRunning : StatusStopped;
        TextOf(probe[RecordKey::Id], f.id);
        TextOf(probe[k.name], f.name);
        // For a group reading ips, the address is the joined array with its trailing comma. It is
        // empty when ips was missing or was not an array.
        if (k.address == RecordKey::Ips) {
            if (probe.ipsIsArray) f.address = probe.ipsJoined;
        } else {
            TextOf(probe[k.address], f.address);
        }
        TextOf(probe[RecordKey::Reftime], f.reftime);
        break;
    }
    return f;
}
