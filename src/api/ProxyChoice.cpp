/*
 * Decides whether a request to a host would go through a proxy: the account's setting first, then
 * the proxy environment variables, with no_proxy entries matched against the host either as
 * addresses or as domain suffixes.
 */
#include "api/ProxyChoice.h"

#include <QStringList>

#include "base/IpAddress.h"

namespace {

QByteArray Environment(const char* lower, const char* upper) {
    QByteArray value = qgetenv(lower);
    // A lower-case variable that is set but empty also falls back to the upper-case one.
    if (value.isEmpty()) value = qgetenv(upper);
    return value;
}

bool Excluded(const QString& host, const QByteArray& noProxy) {
    const QString list = QString::fromUtf8(noProxy).trimmed();
    if (list == QLatin1String("*")) return true;
    const auto address = ParseIpAddress(host.toLatin1());
    for (QString entry : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        entry = entry.trimmed();
        if (entry.isEmpty()) continue;
        if (address) {
            if (AddressMatches(*address, entry.toLatin1())) return true;
            continue;
        }
        // Leading and trailing dots are dropped, so ".corp.lan" matches both "corp.lan" and
        // "a.corp.lan", while "xcorp.lan" fails the dotted-suffix test.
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
    // The account's proxy is the user's choice for every request (the
    // transport clears no_proxy for it).
    if (!settingsProxy.isEmpty()) return true;
    QByteArray proxy = Environment("https_proxy", "HTTPS_PROXY");
    if (proxy.isEmpty()) proxy = Environment("all_proxy", "ALL_PROXY");
    if (proxy.isEmpty()) return false;
    return !Excluded(host, Environment("no_proxy", "NO_PROXY"));
}
