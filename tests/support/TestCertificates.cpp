/*
 * Builds a throw-away certificate authority and a loopback server certificate with OpenSSL, writes
 * both with the server key as PEM files, and loads them back into Qt types. makeTestCertificates
 * generates two P-256 keys and makes a self-signed authority through newCertificate and
 * addExtension. It then makes a leaf signed with the authority's key, encodes all three with toPem
 * and writes them with writeFile. The unique_ptr aliases with their deleter structs free every
 * OpenSSL object on each early return. Any failing step stops the run and reports through the fail
 * lambda, with the oldest OpenSSL error or a file or Qt message.
 */
#include "TestCertificates.h"

#include <memory>

#include <QDir>
#include <QFile>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace fake {
namespace {

// Deleter that lets unique_ptr call the matching OpenSSL free function; the three structs below do
// the same for their own types.
struct PkeyFree {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct X509Free {
    void operator()(X509* p) const { X509_free(p); }
};
struct ExtFree {
    void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
};
struct BioFree {
    void operator()(BIO* p) const { BIO_free(p); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;
using X509Ptr = std::unique_ptr<X509, X509Free>;
using ExtPtr = std::unique_ptr<X509_EXTENSION, ExtFree>;
using BioPtr = std::unique_ptr<BIO, BioFree>;

// ERR_get_error takes the oldest entry off this thread's error queue, and ERR_error_string_n cuts
// its text to fit the 256-byte buffer; the result reads "<step>: <error text>".
QString lastOpenSslError(const char* step) {
    char buf[256] = {};
    ERR_error_string_n(ERR_get_error(), buf, sizeof buf);
    return QStringLiteral("%1: %2").arg(QLatin1String(step), QLatin1String(buf));
}

bool addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    // The issuer goes into the context so that extensions such as authorityKeyIdentifier with
    // keyid:always can read the issuer's subject key identifier; for the self-signed authority,
    // cert and issuer are the same object.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    // With no config the value is parsed as inline extension syntax; X509_add_ext stores a copy,
    // so this unique_ptr still frees its own extension.
    ExtPtr ext(X509V3_EXT_nconf_nid(nullptr, &ctx, nid, value));
    return ext && X509_add_ext(cert, ext.get(), -1) == 1;
}

// Adds O first and then CN; a length of -1 makes OpenSSL read each string up to its terminating
// NUL.
bool setName(X509_NAME* name, const char* commonName) {
    const auto* org = reinterpret_cast<const unsigned char*>("Quorvane test run");
    const auto* cn = reinterpret_cast<const unsigned char*>(commonName);
    return X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, org, -1, -1, 0) == 1 &&
           X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, cn, -1, -1, 0) == 1;
}

// Every run makes a new authority, so serials only need to differ from run to run.
bool setRandomSerial(X509* cert) {
    unsigned char bytes[8];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return false;
    // The bytes are read big-endian, so this is the highest of the 64 bits: a first byte of 0xC5
    // becomes 0x45.
    bytes[0] &= 0x7f;  // keep the serial positive
    BIGNUM* bn = BN_bin2bn(bytes, sizeof bytes, nullptr);
    if (!bn) return false;
    // Fills the serial object the certificate already owns; the BIGNUM is freed whether or not the
    // conversion worked.
    const bool ok = BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert)) != nullptr;
    BN_free(bn);
    return ok;
}

// Sets version, serial, validity, public key and subject, but no issuer, extensions or signature,
// which the caller adds; version value 2 means X.509 v3, which extensions need.
X509Ptr newCertificate(EVP_PKEY* subjectKey, const char* commonName) {
    X509Ptr cert(X509_new());
    if (!cert || X509_set_version(cert.get(), 2) != 1 || !setRandomSerial(cert.get()) ||
        // An hour of slack keeps clocks that are a little behind from rejecting it.
        !X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) ||
        !X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600) ||
        X509_set_pubkey(cert.get(), subjectKey) != 1 ||
        !setName(X509_get_subject_name(cert.get()), commonName)) {
        // Returning null destroys the half-built certificate through X509Ptr.
        return nullptr;
    }
    return cert;
}

// PEM goes into a memory BIO, and its bytes are copied into the QByteArray before the BIO is freed
// at scope end; an empty result means failure.
QByteArray toPem(X509* cert) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_X509(bio.get(), cert) != 1) return {};
    char* data = nullptr;
    const long len = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, int(len));
}

// Written unencrypted, with no cipher and no password, so the test server can load it without
// prompting.
QByteArray toPem(EVP_PKEY* key) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio ||
        PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return {};
    char* data = nullptr;
    const long len = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, int(len));
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // Owner-only permissions are set after open, once the file exists.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // A short write counts as failure just like a failed open.
    return file.write(bytes) == bytes.size();
}

}  // namespace

bool makeTestCertificates(const QString& dir, TestCertificates* out, QString* error) {
    // Sets *error only when the caller gave one and returns false, so each failing step returns in
    // a single statement.
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };

    // Both keys are generated before either is checked; a null from either means generation
    // failed.
    PkeyPtr caKey(EVP_EC_gen("P-256"));
    PkeyPtr serverKey(EVP_EC_gen("P-256"));
    if (!caKey || !serverKey) return fail(lastOpenSslError("key generation"));

    X509Ptr ca = newCertificate(caKey.get(), "Quorvane Test CA");
    // Self-signed: the issuer name is its own subject and it is its own extension context. Signing
    // comes last, because any change after X509_sign would invalidate the signature.
    if (!ca || X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get())) != 1 ||
        !addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE") ||
        !addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign") ||
        !addExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash") ||
        X509_sign(ca.get(), caKey.get(), EVP_sha256()) <= 0) {
        return fail(lastOpenSslError("authority certificate"));
    }

    // The leaf's extensions use the authority as context, so keyid:always finds the subject key
    // identifier added to the authority above.
    X509Ptr leaf = newCertificate(serverKey.get(), "localhost");
    if (!leaf || X509_set_issuer_name(leaf.get(), X509_get_subject_name(ca.get())) != 1 ||
        !addExtension(leaf.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE") ||
        !addExtension(leaf.get(), ca.get(), NID_key_usage, "critical,digitalSignature") ||
        !addExtension(leaf.get(), ca.get(), NID_ext_key_usage, "serverAuth") ||
        !addExtension(leaf.get(), ca.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") ||
        !addExtension(leaf.get(), ca.get(), NID_subject_key_identifier, "hash") ||
        !addExtension(leaf.get(), ca.get(), NID_authority_key_identifier, "keyid:always") ||
        X509_sign(leaf.get(), caKey.get(), EVP_sha256()) <= 0) {
        return fail(lastOpenSslError("server certificate"));
    }

    const QByteArray caPem = toPem(ca.get());
    const QByteArray certPem = toPem(leaf.get());
    const QByteArray keyPem = toPem(serverKey.get());
    // Every encoding must be non-empty, because toPem returns empty only when the BIO or PEM write
    // failed.
    if (caPem.isEmpty() || certPem.isEmpty() || keyPem.isEmpty())
        return fail(lastOpenSslError("PEM encoding"));

    const QDir folder(dir);
    // The result is built locally and copied into *out only at the end, so *out is left untouched
    // on every failure.
    TestCertificates result;
    result.caFile = folder.filePath(QStringLiteral("ca.pem"));
    result.certFile = folder.filePath(QStringLiteral("server.pem"));
    result.keyFile = folder.filePath(QStringLiteral("server-key.pem"));
    if (!writeFile(result.caFile, caPem) || !writeFile(result.certFile, certPem) ||
        !writeFile(result.keyFile, keyPem)) {
        return fail(QStringLiteral("cannot write the certificates into %1").arg(dir));
    }

    // Re-reading the PEM with Qt makes sure the Qt side can use it; the key is read as an EC
    // private key, matching the P-256 key made above.
    result.ca = QSslCertificate(caPem, QSsl::Pem);
    result.cert = QSslCertificate(certPem, QSsl::Pem);
    result.key = QSslKey(keyPem, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    if (result.ca.isNull() || result.cert.isNull() || result.key.isNull())
        return fail(QStringLiteral("Qt cannot read the certificates it was given"));

    *out = result;
    return true;
}

}  // namespace fake
