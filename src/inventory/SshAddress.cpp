/*
 * Chooses the address ssh connects to and checks that a text can only be a host. A vs1 server's
 * address list is cut at its first comma, and other groups' text is passed whole. A host is
 * anything ParseIpAddress accepts, or else a name of at most 253 bytes whose dot-separated labels
 * all pass IsHostLabel.
 */
#include "inventory/SshAddress.h"

#include <QList>

#include "base/IpAddress.h"
#include "inventory/RecordFields.h"

namespace {

bool IsHostLabel(QByteArrayView label) {
    if (label.isEmpty() || label.size() > 63) return false;
    // A label that cannot start with a hyphen keeps the whole name from starting with "-". Empty
    // labels from "a..b" or a trailing dot fail the size check.
    if (label.front() == '-' || label.back() == '-') return false;
    for (const char c : label)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-'))
            return false;
    return true;
}

}  // namespace

QByteArray FirstAddressOf(int group, QByteArrayView addresses) {
    if (group == GroupVs1) {
        const qsizetype comma = addresses.indexOf(',');
        if (comma >= 0) addresses = addresses.first(comma);
    }
    return addresses.toByteArray();
}

bool IsHostAddress(QByteArrayView text) {
    if (ParseIpAddress(text)) return true;
    if (text.isEmpty() || text.size() > 253) return false;
    for (const QByteArray& label : text.toByteArray().split('.'))
        if (!IsHostLabel(label)) return false;
    return true;
}
