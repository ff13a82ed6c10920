/*
 * Defines the sslapi function pointers and fills them from libcrypto and libssl at run time
 * instead of through linking. Load runs LoadOnce a single time and keeps its answer, so a failure
 * is not retried later in the run. Callers must see Load return true before calling any pointer,
 * since every pointer starts null and LoadOnce stops at the first symbol it cannot find.
 */
#include "api/OpenSslLibrary.h"

#include "api/LateLibrary.h"

namespace sslapi {

// Null until LoadOnce resolves it; each pointer has the exact type of the OpenSSL declaration it
// shadows, so a call through it is type-checked as the direct call would be.
decltype(&::BIO_new_mem_buf) BIO_new_mem_buf = nullptr;
decltype(&::BIO_free) BIO_free = nullptr;
decltype(&::ERR_clear_error) ERR_clear_error = nullptr;
decltype(&::PEM_read_bio_X509) PEM_read_bio_X509 = nullptr;
decltype(&::SSL_CTX_set1_cert_store) SSL_CTX_set1_cert_store = nullptr;
decltype(&::SSL_CTX_set_info_callback) SSL_CTX_set_info_callback = nullptr;
decltype(&::SSL_CTX_set_verify) SSL_CTX_set_verify = nullptr;
decltype(&::X509_NAME_get_text_by_NID) X509_NAME_get_text_by_NID = nullptr;
decltype(&::X509_STORE_CTX_get_current_cert) X509_STORE_CTX_get_current_cert = nullptr;
decltype(&::X509_STORE_add_cert) X509_STORE_add_cert = nullptr;
decltype(&::X509_STORE_load_file) X509_STORE_load_file = nullptr;
decltype(&::X509_STORE_load_path) X509_STORE_load_path = nullptr;
decltype(&::X509_STORE_new) X509_STORE_new = nullptr;
decltype(&::X509_STORE_set_default_paths) X509_STORE_set_default_paths = nullptr;
decltype(&::X509_get_subject_name) X509_get_subject_name = nullptr;

namespace {

bool LoadOnce() {
    // The sonames of OpenSSL 3; they stay loaded for the run.
    static QLibrary crypto(QStringLiteral("crypto"), 3);
    static QLibrary ssl(QStringLiteral("ssl"), 3);
    // If libcrypto fails to load, libssl is not tried; either failure leaves every pointer null.
    if (!crypto.load() || !ssl.load()) return false;
    // The && chain stops at the first name that does not resolve, so a library missing one
    // function gives false with only the earlier pointers set.
    return ResolveInto(crypto, "BIO_new_mem_buf", &BIO_new_mem_buf) &&
           ResolveInto(crypto, "BIO_free", &BIO_free) &&
           ResolveInto(crypto, "ERR_clear_error", &ERR_clear_error) &&
           ResolveInto(crypto, "PEM_read_bio_X509", &PEM_read_bio_X509) &&
           ResolveInto(ssl, "SSL_CTX_set1_cert_store", &SSL_CTX_set1_cert_store) &&
           ResolveInto(ssl, "SSL_CTX_set_info_callback", &SSL_CTX_set_info_callback) &&
           ResolveInto(ssl, "SSL_CTX_set_verify", &SSL_CTX_set_verify) &&
           ResolveInto(crypto, "X509_NAME_get_text_by_NID", &X509_NAME_get_text_by_NID) &&
           ResolveInto(crypto, "X509_STORE_CTX_get_current_cert",
                       &X509_STORE_CTX_get_current_cert) &&
           ResolveInto(crypto, "X509_STORE_add_cert", &X509_STORE_add_cert) &&
           ResolveInto(crypto, "X509_STORE_load_file", &X509_STORE_load_file) &&
           ResolveInto(crypto, "X509_STORE_load_path", &X509_STORE_load_path) &&
           ResolveInto(crypto, "X509_STORE_new", &X509_STORE_new) &&
           ResolveInto(crypto, "X509_STORE_set_default_paths", &X509_STORE_set_default_paths) &&
           ResolveInto(crypto, "X509_get_subject_name", &X509_get_subject_name);
}

}  // namespace

bool Load() {
    // Made once, by whichever thread comes first; the others wait for it.
    static const bool loaded = LoadOnce();
    return loaded;
}

}  // namespace sslapi
