#include "api/ProxyChoice.h"

#include <QHostAddress>

namespace {

QByteArray Environment(const char* lower, const char* upper) {
    QByteArray value = qgetenv(lower);
    if (value.isEmpty()) value = qgetenv(upper);
    return value;
}

bool Excluded(const QString& host, const QByteArray& noProxy) {
    const QString list = QString::fromUtf8(noProxy).trimmed();
    if (list == QLatin1String("*")) return true;
    const QHostAddress address(host);
    for (QString entry : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        entry = entry.trimmed();
        if (entry.isEmpty()) continue;
        if (!address.isNull()) {
            const auto subnet = QHostAddress::parseSubnet(entry);
            if (subnet.first.isNull() ? QHostAddress(entry) == address
                                      : address.isInSubnet(subnet))
                return true;
            continue;
        }
        if (entry.startsWith(QLatin1Char('.'))) entry.remove(0, 1);
        if (entry.endsWith(QLatin1Char('.'))) entry.chop(1);
        if (host.compare(entry, Qt::CaseInsensitive) == 0 ||
            host.endsWith(QLatin1Char('.') + entry, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

}  // namespace

bool ProxyApplies(const QByteArray& settingsProxy, const QString& host) {
    QByteArray proxy = settingsProxy;
    if (proxy.isEmpty()) proxy = Environment("https_proxy", "HTTPS_PROXY");
    if (proxy.isEmpty()) proxy = Environment("all_proxy", "ALL_PROXY");
    if (proxy.isEmpty()) return false;
    return !Excluded(host, Environment("no_proxy", "NO_PROXY"));
}
