#pragma once

// A throw-away certificate authority and a server certificate for loopback, made
// fresh for every run so that no key ever lands in the repository.

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace fake {

struct TestCertificates {
    QString caFile;    // PEM of the authority, for clients to trust
    QString certFile;  // PEM of the server certificate
    QString keyFile;   // PEM (PKCS#8) of the server's private key
    QSslCertificate ca;
    QSslCertificate cert;
    QSslKey key;
};

// Writes ca.pem, server.pem and server-key.pem into dir. The server certificate is valid
// for IP 127.0.0.1 and DNS localhost, from an hour ago until a day from now.
// On failure returns false and says why in *error.
bool makeTestCertificates(const QString& dir, TestCertificates* out, QString* error);

}  // namespace fake
