#include "inventory/ServerOrder.h"

#include <algorithm>
#include <numeric>

#include <QByteArrayView>

#include "base/IpAddress.h"
#include "inventory/ServerModel.h"
#include "inventory/ServerTable.h"

namespace {

bool AllDigits(QByteArrayView text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int Sign(qint64 v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Whole numbers of any length, without converting: fewer digits is smaller.
int CompareDigits(QByteArrayView a, QByteArrayView b) {
    while (a.size() > 1 && a.front() == '0') a = a.sliced(1);
    while (b.size() > 1 && b.front() == '0') b = b.sliced(1);
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return Sign(a.compare(b));
}

// Text letter case ignored, runs of digits by their value ("web-2" before "web-10").
int CompareNatural(QByteArrayView a, QByteArrayView b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool da = a[i] >= '0' && a[i] <= '9';
        const bool db = b[j] >= '0' && b[j] <= '9';
        if (da && db) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei] >= '0' && a[ei] <= '9') ++ei;
            while (ej < b.size() && b[ej] >= '0' && b[ej] <= '9') ++ej;
            if (const int c = CompareDigits(a.sliced(i, ei - i), b.sliced(j, ej - j))) return c;
            i = ei;
            j = ej;
            continue;
        }
        const char ca = AsciiLower(a[i]), cb = AsciiLower(b[j]);
        if (ca != cb) return uchar(ca) < uchar(cb) ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return Sign(a.compare(b));  // equal but for letter case: a fixed order all the same
}

// The first address of a cell (several are joined with commas) as a number:
// 4 or 6 for its kind (IPv4 sorts before IPv6), 0 when it is no address.
int AddressKey(QByteArrayView cell, quint64* high, quint64* low) {
    const qsizetype comma = cell.indexOf(',');
    const QByteArrayView first = (comma < 0 ? cell : cell.first(comma)).trimmed();
    // Dotted IPv4 by hand: it is what nearly every row holds, and it is sorted often.
    quint32 v4 = 0;
    int parts = 0, digits = 0, part = 0;
    bool ok = !first.isEmpty();
    for (char c : first) {
        if (c >= '0' && c <= '9' && digits < 3) {
            part = part * 10 + (c - '0');
            ++digits;
        } else if (c == '.' && digits > 0 && parts < 3) {
            v4 = (v4 << 8) | quint32(part);
            ++parts;
            part = digits = 0;
        } else {
            ok = false;
            break;
        }
        if (part > 255) ok = false;
    }
    if (ok && parts == 3 && digits > 0) {
        *high = 0;
        *low = (v4 << 8) | quint32(part);
        return 4;
    }
    if (!first.contains(':')) return 0;
    const auto address = ParseIpAddress(first);
    if (!address || !address->v6) return 0;
    quint64 h = 0, l = 0;
    for (int k = 0; k < 8; ++k) h = (h << 8) | address->bytes[size_t(k)];
    for (int k = 8; k < 16; ++k) l = (l << 8) | address->bytes[size_t(k)];
    *high = h;
    *low = l;
    return 6;
}

int CompareAddresses(QByteArrayView a, QByteArrayView b) {
    quint64 ah = 0, al = 0, bh = 0, bl = 0;
    const int ka = AddressKey(a, &ah, &al);
    const int kb = AddressKey(b, &bh, &bl);
    if (ka && kb) {
        if (ka != kb) return ka < kb ? -1 : 1;
        if (ah != bh) return ah < bh ? -1 : 1;
        if (al != bl) return al < bl ? -1 : 1;
        return CompareNatural(a, b);
    }
    if (bool(ka) != bool(kb)) return ka ? -1 : 1;
    return CompareNatural(a, b);
}

}  // namespace

int CompareRows(const ServerRow& a, const ServerRow& b, int column) {
    QByteArrayView ta, tb;
    switch (column) {
        case ColumnId:
            ta = a.id(), tb = b.id();
            break;
        case ColumnName:
            ta = a.name(), tb = b.name();
            break;
        case ColumnAddress:
            ta = a.address(), tb = b.address();
            break;
        case ColumnReftime:
            ta = a.reftime(), tb = b.reftime();
            break;
        case ColumnAccount:
            // The accounts in the order the settings file has them.
            return a.account() < b.account() ? -1 : a.account() > b.account() ? 1 : 0;
        case ColumnStatus: {
            // Running, not running, unknown; a row of no kind (no image) last.
            const int ia = a.image() < 0 ? 99 : a.image();
            const int ib = b.image() < 0 ? 99 : b.image();
            return ia < ib ? -1 : ia > ib ? 1 : 0;
        }
        default:
            return 0;
    }
    if (ta.isEmpty() != tb.isEmpty()) return ta.isEmpty() ? 1 : -1;
    switch (column) {
        case ColumnId:
            if (AllDigits(ta) && AllDigits(tb)) {
                if (const int c = CompareDigits(ta, tb)) return c;
                return Sign(ta.compare(tb));
            }
            if (AllDigits(ta) != AllDigits(tb)) return AllDigits(ta) ? -1 : 1;
            return CompareNatural(ta, tb);
        case ColumnAddress:
            return CompareAddresses(ta, tb);
        case ColumnReftime:
            // "mm-dd hh:nn:ss": fixed width, so the text's order is the time's.
            return Sign(ta.compare(tb));
        default:
            return CompareNatural(ta, tb);
    }
}

std::shared_ptr<const LineOrder> OrderLines(const ServerTable& table, int column) {
    auto order = std::make_shared<LineOrder>();
    order->column = column;
    order->lines.resize(size_t(table.count()));
    std::iota(order->lines.begin(), order->lines.end(), 0);
    std::stable_sort(order->lines.begin(), order->lines.end(), [&](int a, int b) {
        return CompareRows(table.row(a), table.row(b), column) < 0;
    });
    order->rank.resize(order->lines.size());
    for (size_t i = 0; i < order->lines.size(); ++i)
        order->rank[size_t(order->lines[i])] = quint32(i);
    return order;
}
