#include "base/ProxyPassword.h"

#include <QUrl>

namespace {

struct Authority {
    qsizetype start = 0;  // first character after "scheme://"
    qsizetype at = -1;    // the '@' that ends the user part, or -1
};

Authority FindAuthority(const QString& proxy) {
    Authority a;
    const qsizetype scheme = proxy.indexOf(QLatin1String("://"));
    a.start = scheme < 0 ? 0 : scheme + 3;
    qsizetype end = proxy.size();
    for (const QChar c : {u'/', u'?', u'#'}) {
        const qsizetype i = proxy.indexOf(c, a.start);
        if (i >= 0 && i < end) end = i;
    }
    // The last '@': a password typed in clear may hold one of its own.
    const qsizetype at = proxy.lastIndexOf(u'@', end - 1);
    if (at >= a.start) a.at = at;
    return a;
}

}  // namespace

ProxyParts SplitProxyPassword(const QString& proxy) {
    const Authority a = FindAuthority(proxy);
    if (a.at < 0) return {proxy, {}};
    const qsizetype colon = proxy.indexOf(u':', a.start);
    if (colon < 0 || colon > a.at) return {proxy, {}};
    return {proxy.left(colon) + proxy.mid(a.at),
            QUrl::fromPercentEncoding(proxy.mid(colon + 1, a.at - colon - 1).toUtf8())};
}

QString JoinProxyPassword(const QString& address, const QString& password) {
    const Authority a = FindAuthority(address);
    if (password.isEmpty() || a.at < 0) return address;
    return address.left(a.at) + u':' + QString::fromLatin1(QUrl::toPercentEncoding(password)) +
           address.mid(a.at);
}

bool ProxyNamesUser(const QString& address) { return FindAuthority(address).at >= 0; }

QString ProxyKeyringKey(const QString& address) {
    return QStringLiteral("proxy ") + address.trimmed();
}
