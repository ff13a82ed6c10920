#include "base/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "base/Base64Text.h"
#include "base/IniFile.h"

namespace {
QString g_override;
const QString kSection = QStringLiteral("config");
const QString kFileName = QStringLiteral("config.ini");
const QString kStoreKey = QStringLiteral("pwdstore");
const QString kProxyKey = QStringLiteral("proxy");
const QString kInKeyring = QStringLiteral("keyring");
const QString kInFile = QStringLiteral("file");

// Whether a file can be made in dir. Tried for real: the mode bits do not tell
// the whole story (root, read-only mounts, access lists).
bool TakesFiles(const QString& dir) {
    if (!QFileInfo(dir).isDir()) return false;
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".quorvane-XXXXXX")));
    return probe.open();
}

QString Clean(const QString& dir) { return QDir::cleanPath(QFileInfo(dir).absoluteFilePath()); }

// The system's program folders: a copy there was installed, never unpacked for
// portable use, whoever runs it (root can write there).
bool IsSystemProgramFolder(const QString& dir) {
#ifdef Q_OS_UNIX
    for (const char* system : {"/usr/bin", "/usr/local/bin", "/bin", "/usr/games"})
        if (dir == QLatin1String(system)) return true;
#else
    Q_UNUSED(dir);
#endif
    return false;
}

}  // namespace

QString ResolveSettingsPath(const QString& exeDir, const QString& installedBinDir,
                            const QString& userDir) {
    const QString beside = QDir(exeDir).filePath(kFileName);
    const QString here = Clean(exeDir);
    const bool installed = IsSystemProgramFolder(here) ||
                           (!installedBinDir.isEmpty() && here == Clean(installedBinDir));
    if (!installed && (QFileInfo(beside).isFile() || TakesFiles(exeDir))) return beside;
    return QDir(userDir).filePath(kFileName);
}

QString SettingsPath() {
    if (!g_override.isEmpty()) return g_override;
#ifdef QUORVANE_INSTALL_BINDIR
    const QString installed = QStringLiteral(QUORVANE_INSTALL_BINDIR);
#else
    const QString installed;
#endif
    return ResolveSettingsPath(QCoreApplication::applicationDirPath(), installed, UserConfigDir());
}

void SetSettingsPathOverride(const QString& path) {
    g_override = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

QString UserConfigDir() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("quorvane"));
}

bool EnsureUserConfigDir() {
    const QString dir = UserConfigDir();
    if (QFileInfo(dir).isDir()) return true;
    const QFileInfo info(dir);
    if (!QDir().mkpath(info.absolutePath())) return false;
    // The folder holds the account: nobody else may list or enter it.
    return QDir().mkdir(dir,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) ||
           QFileInfo(dir).isDir();
}

StoredAccount LoadAccount(const QString& path) {
    StoredAccount account;
    account.user = DecodeBase64Text(IniReadValue(path, kSection, QStringLiteral("usr")));
    account.password = DecodeBase64Text(IniReadValue(path, kSection, QStringLiteral("pwd")));
    account.passwordInKeyring =
        IniReadValue(path, kSection, kStoreKey).compare(kInKeyring, Qt::CaseInsensitive) == 0;
    account.proxy = IniReadValue(path, kSection, kProxyKey).trimmed();
    return account;
}

bool SaveAccount(const QString& path, const QString& user, const QString& password,
                 bool passwordInKeyring, const std::optional<QString>& proxy) {
    if (Clean(QFileInfo(path).absolutePath()) == Clean(UserConfigDir())) EnsureUserConfigDir();
    QList<QPair<QString, QString>> values = {
        {QStringLiteral("usr"), EncodeBase64Text(user)},
        {QStringLiteral("pwd"), passwordInKeyring ? QString() : EncodeBase64Text(password)}};
    if (passwordInKeyring || !IniReadValue(path, kSection, kStoreKey).isEmpty())
        values.append({kStoreKey, passwordInKeyring ? kInKeyring : kInFile});
    if (proxy && (!proxy->trimmed().isEmpty() || !IniReadValue(path, kSection, kProxyKey).isEmpty()))
        values.append({kProxyKey, proxy->trimmed()});
    return IniWriteValues(path, kSection, values);
}
