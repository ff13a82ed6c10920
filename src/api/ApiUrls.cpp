/*
 * Builds each request URL by appending the percent-encoded user, password, action and server id to
 * the endpoint held in ApiBaseUrl.
 */
#include "api/ApiUrls.h"

#include <QUrl>

#include "api/Credentials.h"

QString ApiBaseUrl = QStringLiteral(QUORVANE_API_BASE_URL "?usr=");

// The endpoint is taken as it stands; one already carrying a query would get a second "?".
void SetApiEndpoint(const QString& endpoint) { ApiBaseUrl = endpoint + QStringLiteral("?usr="); }

namespace {

// Percent-encoding leaves only ASCII, so reading it as Latin-1 loses nothing.
QString Enc(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

// Credentials are copied here, once per request, so a save in between cannot tear them.
QString AccountPart() {
    const RequestAccount account = AccountOfRequests();
    return ApiBaseUrl + Enc(account.user) + QStringLiteral("&pwd=") + Enc(account.password);
}

// The action is encoded too, so a caller-supplied action cannot add parameters.
QString WithServer(const QString& action, const QString& serverId) {
    return AccountPart() + QStringLiteral("&act=") + Enc(action) + QStringLiteral("&svrid=") +
           Enc(serverId);
}

}  // namespace

QString UrlGetAllServerInfo() { return AccountPart() + QStringLiteral("&act=getallsvrinfo"); }

QString UrlStatus(const QString& serverId) {
    return WithServer(QStringLiteral("status"), serverId);
}

QString UrlListOs(const QString& serverId) {
    return WithServer(QStringLiteral("listos"), serverId);
}

QString UrlCommand(const QString& action, const QString& serverId) {
    return WithServer(action, serverId);
}

// Data is appended last and encoded even when empty, giving "&data=".
QString UrlReinstall(const QString& serverId, const QString& data) {
    return WithServer(QStringLiteral("reinstallos"), serverId) + QStringLiteral("&data=") +
           Enc(data);
}
