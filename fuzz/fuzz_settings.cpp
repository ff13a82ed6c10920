// The settings file as any tool or accident may have left it, and Base64 of any
// text: loading never fails hard, and what is saved into such a file loads back
// exactly, with the file's other lines kept.

#include <QFile>
#include <QTemporaryDir>

#include "FuzzCommon.h"
#include "base/Base64Text.h"
#include "base/SettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    const QByteArray input = fuzz::Bytes(data, size);

    // Base64 both ways: lenient decoding of anything, and an exact round trip.
    const QString text = QString::fromUtf8(input);
    DecodeBase64Text(text);
    fuzz::Require(DecodeBase64Text(EncodeBase64Text(text)) == text);

    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        file.write(input);
    }
    const StoredAccount before = LoadAccount(path);
    const QString user = before.user + QStringLiteral("用户");
    const QString password = QStringLiteral("p&=#") + before.password;
    if (SaveAccount(path, user, password)) {
        const StoredAccount after = LoadAccount(path);
        fuzz::Require(after.user == user);
        fuzz::Require(after.password == password);
    }
    return 0;
}
