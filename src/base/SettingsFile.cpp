#include "base/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "base/Base64Text.h"
#include "base/IniFile.h"

namespace {
QString g_override;
const QString kSection = QStringLiteral("config");
}  // namespace

QString SettingsPath() {
    if (!g_override.isEmpty()) return g_override;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("config.ini"));
}

void SetSettingsPathOverride(const QString& path) {
    g_override = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

StoredAccount LoadAccount(const QString& path) {
    return {DecodeBase64Text(IniReadValue(path, kSection, QStringLiteral("usr"))),
            DecodeBase64Text(IniReadValue(path, kSection, QStringLiteral("pwd")))};
}

bool SaveAccount(const QString& path, const QString& user, const QString& password) {
    return IniWriteValues(path, kSection,
                          {{QStringLiteral("usr"), EncodeBase64Text(user)},
                           {QStringLiteral("pwd"), EncodeBase64Text(password)}});
}
