#pragma once

// A proxy's password apart from its address, so that the address can be shown
// and stored in clear while the password is masked and kept where the
// account's password is. The address keeps the proxy's user name.

#include <QString>

struct ProxyParts {
    QString address;   // as given, without ":password" (e.g. http://user@host:3128)
    QString password;  // decoded; empty when the address carries none
};

// Splits "scheme://user:password@host:port" (the scheme may be missing).
ProxyParts SplitProxyPassword(const QString& proxy);
// The address with the password put back, percent-encoded, as the transfer
// takes it; the address alone when the password is empty or the address names
// no user.
QString JoinProxyPassword(const QString& address, const QString& password);
// Whether the address names a user, so that a password may go with it.
bool ProxyNamesUser(const QString& address);
// The keyring entry of a proxy's password: one per proxy address, beside the
// accounts' entries of the same service.
QString ProxyKeyringKey(const QString& address);
