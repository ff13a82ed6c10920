/*
 * Turns one server record (JSON) into the caption and value rows of the details panel, using a
 * fixed table of row specs for each server type code. Each spec names a key, which may sit inside
 * a nested object, how to read it, and a unit. DetailRowsFor walks the chosen table in order and
 * adds a row only when the key is there with a readable value, so absent fields simply leave their
 * rows out. Captions are marked with QT_TRANSLATE_NOOP and translated when read. A resource spec
 * expands one comma-separated text into four rows, and a bad amount there ends the rows with an
 * error.
 */
#include "inventory/DetailRows.h"

#include <span>

#include <QCoreApplication>
#include <QStringList>

namespace {

enum class Read {
    Text,      // typed text lookup, shown as found
    Number,    // typed number lookup, general number format
    Integer,   // typed integer lookup, decimal digits
    Joined,    // array: each element's plain value followed by ","
    Tenfold,   // number × 10: the panel quotes ten times the monthly cost as the price
    Resource,  // "total,used,free,usage": four rows, bytes scaled down by `shift` bits
};

// caption is the untranslated source text; unit is appended after the value; shift is used only by
// Read::Resource.
struct RowSpec {
    const char* caption;
    const char* outer;  // non-null: the key lives in this nested object
    const char* key;
    Read read;
    const char* unit = "";
    int shift = 0;
};

// The order of each table is the order of the rows on screen.
constexpr RowSpec kDs1Rows[] = {
    {QT_TRANSLATE_NOOP("ServerDetails", "API状态"), nullptr, "active", Read::Text},
    {QT_TRANSLATE_NOOP("ServerDetails", "名称"), nullptr, "name", Read::Text},
    {QT_TRANSLATE_NOOP("ServerDetails", "主机类型"), nullptr, "type", Read::Text},
    {QT_TRANSLATE_NOOP("ServerDetails", "IP地址"), nullptr, "ipaddress", Read::Text},
    {QT_TRANSLATE_NOOP("ServerDetails", "价格"), nullptr, "period_price", Read::Text},
    {QT_TRANSLATE_NOOP("ServerDetails", "续费时间"), nullptr, "next_invoice", Read::Text},
};

constexpr RowSpec kVs1Rows[] = {
    {QT_TRANSLATE_NOOP("ServerDetails", "API状态"), nullptr, "status", Read::Text},
    {QT_TRANSLATE_NOOP("ServerDetails", "主机名"), nullptr, "hostname", Read::Text},
    {QT_TRANSLATE_NOOP("ServerDetails", "IP地址"), nullptr, "ips", Read::Joined},
    {QT_TRANSLATE_NOOP("ServerDetails", "内存"), nullptr, "ram", Read::Number, " G"},
    {QT_TRANSLATE_NOOP("ServerDetails", "CPU核心"), nullptr, "cpu", Read::Integer},
    {QT_TRANSLATE_NOOP("ServerDetails", "硬盘"), "disk", "total", Read::Text, " G"},
    {QT_TRANSLATE_NOOP("ServerDetails", "  已用"), "disk", "used", Read::Integer, " G"},
    {QT_TRANSLATE_NOOP("ServerDetails", "  剩余"), "disk", "free", Read::Integer, " G"},
    {QT_TRANSLATE_NOOP("ServerDetails", "  使用率"), "disk", "usage", Read::Integer, " %"},
    {QT_TRANSLATE_NOOP("ServerDetails", "流量"), "bandwidth", "total", Read::Number, " T"},
    // The provider reports used traffic in gigabytes but the totals in terabytes.
    {QT_TRANSLATE_NOOP("ServerDetails", "  已用"), "bandwidth", "used", Read::Number, " G"},
    {QT_TRANSLATE_NOOP("ServerDetails", "  剩余"), "bandwidth", "free", Read::Number, " T"},
    {QT_TRANSLATE_NOOP("ServerDetails", "  使用率"), "bandwidth", "usage", Read::Integer, " %"},
    {QT_TRANSLATE_NOOP("ServerDetails", "MAC地址"), nullptr, "mac", Read::Text},
    {QT_TRANSLATE_NOOP("ServerDetails", "虚拟化类型"), nullptr, "virt_type", Read::Text},
};

constexpr RowSpec kVs2Rows[] = {
    {QT_TRANSLATE_NOOP("ServerDetails", "API状态"), nullptr, "status", Read::Text},
    {QT_TRANSLATE_NOOP("ServerDetails", "电源状态"), nullptr, "power_status", Read::Text},
    {QT_TRANSLATE_NOOP("ServerDetails", "服务器状态"), nullptr, "server_state", Read::Text},
    {QT_TRANSLATE_NOOP("ServerDetails", "名称"), nullptr, "label", Read::Text},
    {QT_TRANSLATE_NOOP("ServerDetails", "IP"), nullptr, "main_ip", Read::Text},
    {QT_TRANSLATE_NOOP("ServerDetails", "CPU核心"), nullptr, "vcpu_count", Read::Text},
    {QT_TRANSLATE_NOOP("ServerDetails", "内存"), nullptr, "ram", Read::Text},
    {QT_TRANSLATE_NOOP("ServerDetails", "流量"), nullptr, "allowed_bandwidth_gb", Read::Text},
    {QT_TRANSLATE_NOOP("ServerDetails", "  已用"), nullptr, "current_bandwidth_gb", Read::Text},
    {QT_TRANSLATE_NOOP("ServerDetails", "硬盘"), nullptr, "disk", Read::Text},
    {QT_TRANSLATE_NOOP("ServerDetails", "操作系统"), nullptr, "os", Read::Text},
    {QT_TRANSLATE_NOOP("ServerDetails", "创建时间"), nullptr, "date_created", Read::Text},
    {QT_TRANSLATE_NOOP("ServerDetails", "数据中心"), nullptr, "location", Read::Text},
    {QT_TRANSLATE_NOOP("ServerDetails", "打开VNC"), nullptr, "kvm_url", Read::Text},
    {QT_TRANSLATE_NOOP("ServerDetails", "价格"), nullptr, "cost_per_month", Read::Tenfold},
};

constexpr RowSpec kVs3Rows[] = {
    {QT_TRANSLATE_NOOP("ServerDetails", "API状态"), nullptr, "status", Read::Text},
    {QT_TRANSLATE_NOOP("ServerDetails", "主机状态"), nullptr, "vmstat", Read::Text},
    {QT_TRANSLATE_NOOP("ServerDetails", "名称"), nullptr, "hostname", Read::Text},
    {QT_TRANSLATE_NOOP("ServerDetails", "IP地址"), nullptr, "ipaddress", Read::Text},
    {QT_TRANSLATE_NOOP("ServerDetails", "流量"), nullptr, "bw", Read::Resource, " G", 30},
    {QT_TRANSLATE_NOOP("ServerDetails", "内存"), nullptr, "mem", Read::Resource, " M", 20},
    {QT_TRANSLATE_NOOP("ServerDetails", "硬盘"), nullptr, "hdd", Read::Resource, " G", 30},
    // Only a VPS record's refresh time is worth a row: the others show it in the list.
    {QT_TRANSLATE_NOOP("ServerDetails", "刷新时间"), nullptr, "reftime", Read::Text},
};

// An unknown type code gives an empty span, so it has no rows and HasDetailRows is false for it.
std::span<const RowSpec> RowsOf(const QString& serverType) {
    if (serverType == QLatin1String("ds1")) return kDs1Rows;
    if (serverType == QLatin1String("vs1")) return kVs1Rows;
    if (serverType == QLatin1String("vs2")) return kVs2Rows;
    if (serverType == QLatin1String("vs3")) return kVs3Rows;
    return {};
}

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// This must use the same "ServerDetails" context as the QT_TRANSLATE_NOOP marks, or the captions
// stay untranslated.
QString Tr(const char* source) { return QCoreApplication::translate("ServerDetails", source); }

// Optional sign and decimal digits only, within signed 64 bits.
bool ParseWholeNumber(const QString& text, qint64& out) {
    // For example, "+12" and "-3" pass, while "-", "", " 5" and "1.5" fail. Anything beyond 64
    // bits fails when toLongLong reports !ok.
    qsizetype digits = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (i == 0 && (c == u'-' || c == u'+')) continue;
        if (c < u'0' || c > u'9') return false;
        ++digits;
    }
    if (digits == 0) return false;
    bool ok = false;
    out = text.toLongLong(&ok, 10);
    return ok;
}

// Appends the four rows of a resource list. False (with the message in error)
// when one of the amounts is not a whole number; the rows before it stay.
bool AddResourceRows(const RowSpec& spec, const QString& text, QList<DetailRow>& rows,
                     QString& error) {
    const QStringList parts = text.split(QLatin1Char(','));
    // Text that does not split into exactly four parts, such as "1,2,3", adds no rows and is not
    // an error.
    if (parts.size() != 4) return true;
    const QString captions[3] = {Tr(spec.caption),
                                 QCoreApplication::translate("ServerDetails", "  已用"),
                                 QCoreApplication::translate("ServerDetails", "  剩余")};
    // A shift of 30 divides by 1073741824, so 5368709120 bytes shows as 5 G; a shift of 20 gives
    // mebibytes.
    const qint64 divisor = qint64(1) << spec.shift;
    for (int i = 0; i < 3; ++i) {
        qint64 bytes = 0;
        // On "10,x,5,50" the total row is already added when "x" fails, and it stays.
        if (!ParseWholeNumber(parts[i], bytes)) {
            error =
                QCoreApplication::translate("ServerDetails", "“%1”不是有效的整数").arg(parts[i]);
            return false;
        }
        // Integer division truncates towards zero, as the amounts are shown.
        rows.append({captions[i], QString::number(bytes / divisor) + U(spec.unit)});
    }
    // The usage part is shown as sent, without being parsed.
    rows.append({QCoreApplication::translate("ServerDetails", "  使用率"), parts[3] + U(" %")});
    return true;
}

}  // namespace

bool HasDetailRows(const QString& serverType) { return !RowsOf(serverType).empty(); }

QString ConsoleRowCaption() { return QCoreApplication::translate("ServerDetails", "打开VNC"); }

QList<DetailRow> DetailRowsFor(const QString& serverType, const Json& record, QString* error) {
    // Clearing first means an empty error after the call says no resource text failed; the error
    // pointer may be null.
    if (error) error->clear();
    QList<DetailRow> rows;
    for (const RowSpec& spec : RowsOf(serverType)) {
        const Json* source = &record;
        // A missing nested object skips just this row; source is reassigned inside the condition
        // only when outer is set.
        if (spec.outer && !(source = TryGetObject(record, spec.outer))) continue;
        const QString caption = Tr(spec.caption);
        const QString unit = U(spec.unit);
        switch (spec.read) {
            case Read::Text: {
                QString text;
                if (TryGetText(*source, spec.key, text)) rows.append({caption, text + unit});
                break;
            }
            case Read::Number: {
                double n = 0;
                if (TryGetNumber(*source, spec.key, n))
                    rows.append({caption, FormatNumber(n) + unit});
                break;
            }
            case Read::Integer: {
                // A value that cannot be read into 32 bits leaves the row out.
                qint32 n = 0;
                if (TryGetInteger(*source, spec.key, n))
                    rows.append({caption, QString::number(n) + unit});
                break;
            }
            case Read::Joined: {
                if (const Json* items = TryGetArray(*source, spec.key))
                    rows.append({caption, JoinedPlainValues(*items), true});
                break;
            }
            case Read::Tenfold: {
                double n = 0;
                if (TryGetNumber(*source, spec.key, n))
                    rows.append({caption, FormatNumber(n * 10)});
                break;
            }
            case Read::Resource: {
                QString text;
                QString fault;
                if (TryGetText(*source, spec.key, text) &&
                    !AddResourceRows(spec, text, rows, fault)) {
                    // Returning here drops every later spec, such as the refresh-time row of
                    // "vs3".
                    if (error) *error = fault;
                    return rows;
                }
                break;
            }
        }
    }
    return rows;
}
