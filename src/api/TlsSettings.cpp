#include "api/TlsSettings.h"

#include <QSslCertificate>
#include <QSslConfiguration>

int ApiTransferTimeoutMs = 30000;
int ApiRequestDeadlineMs = 60000;

void ApplyTlsDefaults() {
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setProtocol(QSsl::TlsV1_2OrLater);
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    QSslConfiguration::setDefaultConfiguration(conf);
}

bool AddTrustedCaFile(const QString& pemFile) {
    const auto certs = QSslCertificate::fromPath(pemFile, QSsl::Pem);
    if (certs.isEmpty()) return false;
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.addCaCertificates(certs);
    QSslConfiguration::setDefaultConfiguration(conf);
    return true;
}
