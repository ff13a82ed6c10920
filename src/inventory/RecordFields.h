#pragma once

// What the server list shows of one record, worked out the same way whether the
// record comes from a streamed answer or from a parsed cache value.

#include <array>
#include <string>
#include <string_view>

#include <QString>

#include "api/ReadKinds.h"

enum ServerGroup { GroupNone = -1, GroupDs1 = 0, GroupVs1 = 1, GroupVs2 = 2, GroupVs3 = 3 };
constexpr int kGroupCount = 4;

// The server type code of a group ("ds1" for 0 ...), empty for none.
QString ServerTypeOfGroup(int group);
// The caption of a group's header row ("独立服务器" for 0 ...), empty for none,
// in the interface's language.
QString GroupHeaderText(int group);
// The same caption untranslated (UTF-8), for files that other programs read:
// an export says the same whatever language wrote it.
const char* GroupHeaderSource(int group);

// The record members the list reads, by name.
enum class RecordKey {
    ServerType,
    Id,
    Active,
    Status,
    ServerState,
    Vmstat,
    Name,
    Hostname,
    Label,
    IpAddress,
    MainIp,
    Reftime,
    Ips,
    Count,
    None = Count,
};
RecordKey RecordKeyOf(std::string_view name);

// One member value as far as the list cares: its kind and, for scalars, its text
// (a string's contents, a number's literal as written) and a float's value.
struct ScalarValue {
    enum class Kind : unsigned char { Absent, String, Integer, Float, Boolean, Null, Structured };
    Kind kind = Kind::Absent;
    std::string text;
    double number = 0;
};

// The members of one record that the list reads; the last of duplicate keys wins.
struct RecordProbe {
    std::array<ScalarValue, size_t(RecordKey::Count)> values;
    bool ipsIsArray = false;
    std::string ipsJoined;  // each element's plain value followed by ","

    ScalarValue& operator[](RecordKey k) { return values[size_t(k)]; }
    const ScalarValue& operator[](RecordKey k) const { return values[size_t(k)]; }
};
RecordProbe ProbeOf(const Json& record);

// The typed text lookup and the plain value of a probed member (UTF-8).
bool TextOf(const ScalarValue& v, std::string& out);
std::string PlainOf(const ScalarValue& v);
// A scalar's plain value, as the address list joins it.
void AppendPlain(const ScalarValue& v, std::string& out);

// The row of one record: all texts UTF-8.
struct RowFields {
    int group = GroupNone;
    int image = -1;  // status image, -1 for a row outside every group
    std::string id, name, address, reftime;
    std::string plainId;  // "id" as plain value, whatever the kind: what refresh-one matches
};
RowFields FieldsOf(const RecordProbe& probe);
