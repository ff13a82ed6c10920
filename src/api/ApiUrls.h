#pragma once

// Request URLs of every action. Values are percent-encoded, so a password with
// "&" or "#" cannot change which parameters the provider sees.

#include <QString>

// The endpoint followed by "?usr=", e.g. "https://host/api_v2.php?usr=".
extern QString ApiBaseUrl;
// Points the program at another endpoint (up to its path); "?usr=" is added here.
void SetApiEndpoint(const QString& endpoint);

QString UrlGetAllServerInfo();
QString UrlStatus(const QString& serverId);
QString UrlListOs(const QString& serverId);
// "boot", "halt", "reboot", "resetpwd": no data parameter.
QString UrlCommand(const QString& action, const QString& serverId);
// "reinstallos": the data parameter is always present, even when empty.
QString UrlReinstall(const QString& serverId, const QString& data);
