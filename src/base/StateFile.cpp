#include "base/StateFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "base/SettingsFile.h"

namespace {
QString g_override;
}

QString StatePath() {
    if (!g_override.isEmpty()) return g_override;
    // Beside the per-user settings, even when the account lives in a portable
    // copy's folder: the state belongs to the user, not to the copy.
    return QDir(UserConfigDir()).filePath(QStringLiteral("state.ini"));
}

void SetStatePathOverride(const QString& path) {
    g_override = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

QString ReadStateValue(const QString& key) {
    const QString path = StatePath();
    if (!QFileInfo::exists(path)) return {};
    return QSettings(path, QSettings::IniFormat).value(key).toString();
}

bool WriteStateValue(const QString& key, const QString& value) {
    const QString path = StatePath();
    const QString folder = QFileInfo(path).absolutePath();
    if (QDir(folder) == QDir(UserConfigDir()))
        EnsureUserConfigDir();
    else
        QDir().mkpath(folder);
    QSettings file(path, QSettings::IniFormat);
    if (value.isEmpty())
        file.remove(key);
    else
        file.setValue(key, value);
    file.sync();
    return file.status() == QSettings::NoError;
}

const QString DefaultAccountKey = QStringLiteral("cli/account");

void FollowRenamedAccount(const QString& from, const QString& to) {
    if (ReadStateValue(DefaultAccountKey) == from) WriteStateValue(DefaultAccountKey, to);
}
