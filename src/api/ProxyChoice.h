#pragma once

// Whether a request to `host` goes through a proxy, decided as libcurl decides
// it: the account's proxy setting when there is one, else https_proxy (or
// HTTPS_PROXY), then all_proxy (or ALL_PROXY); no_proxy (or NO_PROXY) names the
// hosts reached directly. libcurl itself picks and uses the proxy; this only
// lets a failure say whether it was the proxy that could not be reached.

#include <QByteArray>
#include <QString>

bool ProxyApplies(const QByteArray& settingsProxy, const QString& host);
