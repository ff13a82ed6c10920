#pragma once

// OpenSSL, loaded when it is first needed (the first request, or a certificate
// file given on the command line) rather than when the program starts: libcurl
// brings it with it then, and linking it would map and bind it before the
// window can be painted. The few calls the program makes itself (the trust
// store given to each request, and the name of a certificate that failed) go
// through these pointers.
//
// Only OpenSSL 3 will do: it must be the library libcurl was built with, as
// each request's TLS context passes between the two.

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace sslapi {

// Loads libssl and libcrypto, once for the whole run; false when they cannot
// be loaded. Safe from any thread.
bool Load();

// Valid once Load() has returned true.
extern decltype(&::BIO_new_mem_buf) BIO_new_mem_buf;
extern decltype(&::BIO_free) BIO_free;
extern decltype(&::ERR_clear_error) ERR_clear_error;
extern decltype(&::PEM_read_bio_X509) PEM_read_bio_X509;
extern decltype(&::SSL_CTX_set1_cert_store) SSL_CTX_set1_cert_store;
extern decltype(&::SSL_CTX_set_info_callback) SSL_CTX_set_info_callback;
extern decltype(&::SSL_CTX_set_verify) SSL_CTX_set_verify;
extern decltype(&::X509_NAME_get_text_by_NID) X509_NAME_get_text_by_NID;
extern decltype(&::X509_STORE_CTX_get_current_cert) X509_STORE_CTX_get_current_cert;
extern decltype(&::X509_STORE_add_cert) X509_STORE_add_cert;
extern decltype(&::X509_STORE_load_file) X509_STORE_load_file;
extern decltype(&::X509_STORE_load_path) X509_STORE_load_path;
extern decltype(&::X509_STORE_new) X509_STORE_new;
extern decltype(&::X509_STORE_set_default_paths) X509_STORE_set_default_paths;
extern decltype(&::X509_get_subject_name) X509_get_subject_name;

}  // namespace sslapi
