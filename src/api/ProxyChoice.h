#pragma once

// Whether a request to `host` goes through a proxy, decided as the transport
// has libcurl decide it: always when the account has a proxy setting (the
// user's explicit choice, which no_proxy does not go around); else through
// https_proxy (or HTTPS_PROXY), then all_proxy (or ALL_PROXY), unless no_proxy
// (or NO_PROXY) names the host. libcurl itself picks and uses the proxy; this only
// lets a failure say whether it was the proxy that could not be reached.

#include <QByteArray>
#include <QString>

bool ProxyApplies(const QByteArray& settingsProxy, const QString& host);
