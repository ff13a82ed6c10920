#include "base/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "base/Base64Text.h"
#include "base/IniFile.h"
#include "base/ProxyPassword.h"

namespace {
QString g_override;
const QString kNameKey = QStringLiteral("name");
const QString kFileName = QStringLiteral("config.ini");
const QString kStoreKey = QStringLiteral("pwdstore");
const QString kProxyKey = QStringLiteral("proxy");
const QString kProxyPasswordKey = QStringLiteral("proxypwd");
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

namespace {

StoredAccount AccountOf(const IniValues& values) {
    StoredAccount account;
    account.name = DecodeBase64Text(values.value(kNameKey));
    account.user = DecodeBase64Text(values.value(QStringLiteral("usr")));
    account.password = DecodeBase64Text(values.value(QStringLiteral("pwd")));
    account.passwordInKeyring =
        values.value(kStoreKey).compare(kInKeyring, Qt::CaseInsensitive) == 0;
    // A password written into the address (by hand, or by an older version) is
    // taken out of it, and is the newer one.
    const ProxyParts proxy = SplitProxyPassword(values.value(kProxyKey));
    account.proxy = proxy.address;
    account.proxyPassword = proxy.password.isEmpty()
                                ? DecodeBase64Text(values.value(kProxyPasswordKey))
                                : proxy.password;
    return account;
}

}  // namespace

const QString FirstAccountSection = QStringLiteral("config");

StoredAccount LoadAccount(const QString& path, const QString& section) {
    return AccountOf(IniReadSection(path, section));
}

StoredAccount ParseAccount(const QByteArray& data, const QString& section) {
    return AccountOf(IniParseSection(data, section));
}

QString StoredNameValue(const QString& name) { return EncodeBase64Text(name); }

bool SaveAccount(const QString& path, const QString& user, const QString& password,
                 bool passwordInKeyring, const std::optional<QString>& proxy,
                 const QString& proxyPassword, StoredAccount* written, const QString& section,
                 const std::optional<QString>& name) {
    if (Clean(QFileInfo(path).absolutePath()) == Clean(UserConfigDir())) EnsureUserConfigDir();
    const IniValues before = IniReadSection(path, section);
    QList<QPair<QString, QString>> values = {
        {QStringLiteral("usr"), EncodeBase64Text(user)},
        {QStringLiteral("pwd"), passwordInKeyring ? QString() : EncodeBase64Text(password)}};
    if (passwordInKeyring || !before.value(kStoreKey).isEmpty())
        values.append({kStoreKey, passwordInKeyring ? kInKeyring : kInFile});
    if (proxy) {
        const ProxyParts parts = SplitProxyPassword(proxy->trimmed());
        const QString secret = parts.password.isEmpty() ? proxyPassword : parts.password;
        const QString stored =
            passwordInKeyring || parts.address.isEmpty() ? QString() : EncodeBase64Text(secret);
        if (!parts.address.isEmpty() || !before.value(kProxyKey).isEmpty())
            values.append({kProxyKey, parts.address});
        if (!stored.isEmpty() || !before.value(kProxyPasswordKey).isEmpty())
            values.append({kProxyPasswordKey, stored});
    }
    // In the first account a name equal to the user name is the default one, and
    // takes no line of its own; a further account has no name but its line.
    const bool byDefault = section == FirstAccountSection && name && *name == user;
    if (name && (!byDefault || !before.value(kNameKey).isEmpty()))
        values.append({kNameKey, byDefault ? QString() : EncodeBase64Text(*name)});
    QByteArray bytes;
    if (!IniWriteValues(path, section, values, &bytes)) return false;
    if (written) *written = AccountOf(IniParseSection(bytes, section));
    return true;
}
