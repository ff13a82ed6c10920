/*
 * Builds the fake provider's server records in four shapes (ds1, vs1, vs2, vs3), each field
 * derived from a small number n so every run gives the same data, plus the OS lists offered for a
 * reinstall and the lookup from a reinstall's data back to a system name. demoServers gives a
 * fixed set of twelve with mixed id forms and power states, generatedServers makes any number of
 * records in a rotating pattern, and setPowerState rewrites whichever fields a record's type uses
 * for its power state.
 */
#include "DemoServers.h"

#include <cstdio>
#include <string>

#include <QByteArray>
#include <QStringList>

namespace fake {
namespace {

using Json = nlohmann::ordered_json;

// Unknown leaves the record's power field out altogether, so a client sees it missing rather than
// odd.
enum class Power { Running, Stopped, Unknown };

// Only documentation address ranges, so nothing here can point at a real machine.
std::string address(int n) {
    static const char* const kNets[] = {"192.0.2.", "198.51.100.", "203.0.113."};
    return std::string(kNets[(n / 250) % 3]) + std::to_string(n % 250 + 2);
}

std::string mac(int n) {
    char buf[18];
    // The low 24 bits of n fill the last three octets: 0x3a7c00 gives "52:54:00:3a:7c:00"; 17
    // characters plus the terminator fill the buffer.
    std::snprintf(buf, sizeof buf, "52:54:00:%02x:%02x:%02x", (n >> 16) & 0xff, (n >> 8) & 0xff,
                  n & 0xff);
    return buf;
}

std::string token(int n) {
    char buf[17];
    // Two 32-bit values as 8 hex digits each, always 16 characters, which the 17-byte buffer holds
    // with its terminator.
    std::snprintf(buf, sizeof buf, "%08x%08x", unsigned(n) * 2654435761u,
                  unsigned(n) ^ 0x5bd1e995u);
    return buf;
}

std::string date(int n) {
    char buf[16];
    // The day stays within 1 to 28 and the month within 1 to 12, so every date exists.
    std::snprintf(buf, sizeof buf, "20%02d-%02d-%02d", 27 + n % 2, n % 12 + 1, n % 28 + 1);
    return buf;
}

// A "total,used,free,percent" list in bytes.
std::string resources(long long total, int percent) {
    // Dividing before multiplying keeps the product in range: total 1073741824 at 42 percent gives
    // used 450971556 and free 622770268.
    const long long used = total / 100 * percent;
    return std::to_string(total) + "," + std::to_string(used) + "," + std::to_string(total - used) +
           "," + std::to_string(percent);
}

// The price steps with n % 3 through $89.00, $129.00 and $169.00, matching the machine type picked
// by the same index.
Json ds1(const Json& id, int n, Power power, const std::string& name) {
    static const char* const kTypes[] = {"E3-1230v6 / 32GB / 2x480GB SSD",
                                         "E5-2620v4 / 64GB / 4x4TB HDD",
                                         "Xeon Silver 4210 / 128GB / 2x960GB NVMe"};
    Json r;
    r["servertype"] = "ds1";
    r["id"] = id;
    if (power != Power::Unknown) r["active"] = power == Power::Running ? "1" : "0";
    r["name"] = name;
    r["ipaddress"] = address(n);
    r["type"] = kTypes[n % 3];
    r["period_price"] = "$" + std::to_string(89 + 40 * (n % 3)) + ".00";
    r["next_invoice"] = date(n);
    return r;
}

Json vs1(const Json& id, int n, Power power, const std::string& hostname) {
    Json r;
    r["servertype"] = "vs1";
    r["id"] = id;
    if (power != Power::Unknown) r["status"] = power == Power::Running ? "online" : "offline";
    r["hostname"] = hostname;
    r["ips"] = Json::array();
    // One to three addresses, taken from n * 3 onwards so that neighbouring records share none.
    for (int i = 0; i <= n % 3; ++i) r["ips"].push_back(address(n * 3 + i));
    const int size = 20 << (n % 3);
    const int usage = (n * 17) % 90 + 5;
    const int used = size * usage / 100;
    // ram is 1, 0.5, 4 or 8 for n % 4 of 0 to 3, so both whole and fractional numbers occur.
    r["ram"] = n % 4 == 1 ? Json(0.5) : Json(1 << (n % 4));
    r["cpu"] = 1 << (n % 3);
    // total is a string while used, free and usage are numbers; for n 1 the disk is 40 with usage
    // 22, used 8 and free 32.
    r["disk"] = {
        {"total", std::to_string(size)}, {"used", used}, {"free", size - used}, {"usage", usage}};
    const double total = n % 2 ? 2.0 : 0.5;
    const int traffic = (n * 13) % 80 + 3;
    // For n 1: total 2.0 and traffic 16 give used 320 and free 1.68.
    r["bandwidth"] = {{"total", total},
                      {"used", total * 1000 * traffic / 100},
                      {"free", total * (100 - traffic) / 100},
                      {"usage", traffic}};
    r["mac"] = mac(0x3a7c00 + n);
    r["virt_type"] = n % 3 == 1 ? "openvz" : "kvm";
    return r;
}

// With Unknown power server_state is left out, status reads "pending" and power_status "stopped".
Json vs2(const Json& id, int n, Power power, const std::string& label) {
    static const char* const kLocations[] = {"Tokyo", "Frankfurt", "Singapore", "Los Angeles"};
    static const double kCosts[] = {3.99, 10.0, 5.0, 20.0};
    Json r;
    r["servertype"] = "vs2";
    r["id"] = id;
    if (power != Power::Unknown) r["server_state"] = power == Power::Running ? "ok" : "locked";
    r["status"] = power == Power::Unknown ? "pending" : "active";
    r["power_status"] = power == Power::Running ? "running" : "stopped";
    r["label"] = label;
    r["main_ip"] = address(n + 400);
    r["vcpu_count"] = std::to_string(1 << (n % 3));
    r["ram"] = std::to_string(1024 << (n % 3)) + " MB";
    r["allowed_bandwidth_gb"] = std::to_string(1000 * (1 + n % 3));
    // For n 1 this is 731 / 100, i.e. 7.31.
    r["current_bandwidth_gb"] = (n * 731 % 10000) / 100.0;
    r["disk"] = "Virtual " + std::to_string(25 << (n % 3)) + " GB";
    r["os"] = n % 2 ? "Debian 12 x64 (bookworm)" : "Ubuntu 22.04 LTS x64";
    r["date_created"] = date(n) + " 09:12:44";
    r["location"] = kLocations[n % 4];
    r["kvm_url"] = "https://console.example.com/kvm/?token=" + token(n);
    r["cost_per_month"] = kCosts[n % 4];
    r["default_password"] = "Qv" + std::to_string(n * 7919 % 100000) + "!xP";
    return r;
}

Json vs3(const Json& id, int n, Power power, const std::string& hostname) {
    Json r;
    r["servertype"] = "vs3";
    r["id"] = id;
    if (power != Power::Unknown) r["vmstat"] = power == Power::Running ? "online" : "offline";
    r["status"] = "Active";
    r["hostname"] = hostname;
    r["ipaddress"] = address(n + 600);
    // Each resource is the string made by resources; the percentages are spread by n so records
    // differ.
    r["bw"] = resources(1073741824000LL, (n * 11 + 31) % 100);
    r["mem"] = resources(1073741824LL << (n % 3), (n * 23 + 42) % 100);
    r["hdd"] = resources(21474836480LL << (n % 3), (n * 7 + 18) % 100);
    return r;
}

// Offered Base64-coded by osListFor; a reinstall names one by its plain text.
const char* const kDs1Systems[] = {
    "CentOS 7.9 64位",
    "Ubuntu 22.04 LTS",
    "Debian 12 (bookworm)",
    "Rocky Linux 9 + cPanel & WHM",
    "Windows Server 2019 数据中心版",
};

Json vs1Systems() {
    // Not in key order, so that a client that sorts them shows up.
    Json list;
    // ordered_json keeps insertion order, so the list goes out in the order written; each value is
    // an object holding "name".
    list["1003"] = {{"name", "CentOS 7 x86_64"}};
    list["1001"] = {{"name", "Ubuntu 22.04 x86_64"}};
    list["2050"] = {{"name", "Debian 12 x86_64"}};
    list["987"] = {{"name", "Windows Server 2022 Standard"}};
    return list;
}

Json vs2Systems() {
    Json list;
    // Unlike vs1, each value is the name itself as a plain string.
    list["1743"] = "Ubuntu 22.04 LTS x64";
    list["387"] = "Ubuntu 20.04 x64";
    list["2136"] = "Debian 12 x64 (bookworm)";
    list["477"] = "Debian 11 x64 (bullseye)";
    list["371"] = "Windows 2019 Standard x64";
    list["535"] = "Arch Linux x64 (滚动更新)";
    return list;
}

}  // namespace

Json demoServers() {
    Json all = Json::array();
    all.push_back(ds1("10234", 0, Power::Running, "web-prod-01"));
    all.push_back(ds1("10235", 1, Power::Stopped, "backup-store"));
    all.push_back(ds1("10240", 2, Power::Unknown, "数据库主机 db-primary"));
    // Ids come as strings, one with leading zeros, while the first vs3 id is a number, so clients
    // meet every id form.
    all.push_back(vs1("000731", 0, Power::Running, "la-node1.example.com"));
    all.push_back(vs1("73512", 1, Power::Stopped, "la-test.example.com"));
    all.push_back(vs1("73519", 2, Power::Running, "la-cache.example.com"));
    all.push_back(vs2("30421877", 0, Power::Running, "tokyo-api"));
    all.push_back(vs2("30421902", 1, Power::Stopped, "frankfurt-mail"));
    all.push_back(vs2("30422015", 2, Power::Unknown, "新加坡-新机器"));
    all.push_back(vs3(58213, 0, Power::Running, "hk-vps1.example.net"));
    all.push_back(vs3("58214", 1, Power::Stopped, "hk-vps2.example.net"));
    all.push_back(vs3("58220", 2, Power::Running, "hk-build.example.net"));
    return all;
}

Json generatedServers(int n) {
    Json all = Json::array();
    for (int i = 0; i < n; ++i) {
        const int serial = 100000 + i;
        // Each tenth record (i % 10 == 3) gets a numeric id and those with i % 25 == 7 a
        // "00"-prefixed string, e.g. i 7 gives "00100007".
        const Json id = i % 10 == 3   ? Json(serial)
                        : i % 25 == 7 ? Json("00" + std::to_string(serial))
                                      : Json(std::to_string(serial));
        // Unknown is tested first: i 16 is Unknown although 16 % 3 is 1.
        const Power power = i % 11 == 5  ? Power::Unknown
                            : i % 3 == 1 ? Power::Stopped
                                         : Power::Running;
        const std::string name = "gen-" + std::to_string(serial);
        // Adding i / 5 shifts the rotation by one every five records: i 0 to 4 give types 0, 1, 2,
        // 3, 0 and i 5 gives 2.
        switch ((i + i / 5) % 4) {
            case 0:
                all.push_back(ds1(id, i, power, name));
                break;
            case 1:
                all.push_back(vs1(id, i, power, name + ".example.com"));
                break;
            case 2:
                all.push_back(vs2(id, i, power, name));
                break;
            default:
                all.push_back(vs3(id, i, power, name + ".example.net"));
                break;
        }
    }
    return all;
}

// ds1 gets one JSON string of the names' bytes Base64-coded and joined by commas; vs1 and vs2 get
// key-to-name objects; any other type gets null.
Json osListFor(const QString& servertype) {
    if (servertype == QLatin1String("ds1")) {
        QStringList entries;
        for (const char* name : kDs1Systems)
            entries << QString::fromLatin1(QByteArray(name).toBase64());
        return entries.join(QLatin1Char(',')).toStdString();
    }
    if (servertype == QLatin1String("vs1")) return vs1Systems();
    if (servertype == QLatin1String("vs2")) return vs2Systems();
    return nullptr;
}

QString osNameFor(const QString& servertype, const QString& data) {
    // ds1 data is the plain system name and is returned only when it matches a listed name
    // exactly.
    if (servertype == QLatin1String("ds1")) {
        for (const char* name : kDs1Systems) {
            if (data == QString::fromUtf8(name)) return data;
        }
        return {};
    }
    const std::string key = data.toStdString();
    if (servertype == QLatin1String("vs1")) {
        const Json list = vs1Systems();
        const auto it = list.find(key);
        // vs1 and vs2 data is a list key: "2050" gives "Debian 12 x86_64" for vs1; an unknown key
        // gives an empty name.
        return it == list.end() ? QString()
                                : QString::fromStdString(it->at("name").get<std::string>());
    }
    if (servertype == QLatin1String("vs2")) {
        const Json list = vs2Systems();
        const auto it = list.find(key);
        return it == list.end() ? QString() : QString::fromStdString(it->get<std::string>());
    }
    return {};
}

bool setPowerState(Json& record, bool running) {
    // A record that is not an object or lacks a string servertype is left untouched and reported
    // as false, as is one of an unknown type.
    if (!record.is_object() || !record.contains("servertype") || !record["servertype"].is_string())
        return false;
    const auto type = record["servertype"].get<std::string>();
    if (type == "ds1") {
        record["active"] = running ? "1" : "0";
    } else if (type == "vs1") {
        record["status"] = running ? "online" : "offline";
    } else if (type == "vs2") {
        // vs2 keeps its state in two fields, and both change together.
        record["server_state"] = running ? "ok" : "locked";
        record["power_status"] = running ? "running" : "stopped";
    } else if (type == "vs3") {
        record["vmstat"] = running ? "online" : "offline";
    } else {
        return false;
    }
    return true;
}

}  // namespace fake
